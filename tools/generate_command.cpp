// The generate command: options, then the three texts, then one line of link code in the
// classic or the modern style; or the modern style's script.
#include "commands.h"
#include "output.h"
#include "windows1252.h"

#include "linkcode/linkcode.h"
#include "linkcode/mailto.h"
#include "linkcode/modern.h"
#include "linkcode/text_checks.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

enum class Charset { utf8, windows1252 };
enum class Style { classic, modern };

// What the options ask for.
struct Settings {
    Charset charset = Charset::utf8;
    Style style = Style::classic;
    std::string subject, cc, bcc, body;
    std::optional<std::string> fallback;
    bool printScript = false;
    bool help = false;
};

// What an option does with its value (empty for a flag); returns an error message, or
// an empty text when the value is good.
using ApplyOption = std::string (*)(Settings& settings, std::string_view value);

struct Option {
    std::string_view name; // ends in '=' where the option takes a value
    std::string_view help; // its lines in the usage, after two spaces
    ApplyOption apply;
};

// A mail header's option: keeps its value for the query of the real target.
template <std::string Settings::*header>
std::string SetHeader(Settings& settings, std::string_view value) {
    settings.*header = value;
    return {};
}

constexpr std::array<Option, 9> options = {{
    {"--charset=",
     "--charset=utf-8         each UTF-8 character one array item (default)\n"
     "  --charset=windows-1252  one byte of windows-1252 per item, for 8-bit pages",
     [](Settings& settings, std::string_view value) -> std::string {
         if (value == "utf-8")
             settings.charset = Charset::utf8;
         else if (value == "windows-1252")
             settings.charset = Charset::windows1252;
         else
             return "unknown charset '" + std::string(value) + "': utf-8 or windows-1252";
         return {};
     }},
    {"--style=",
     "--style=classic         the line with inline script (default)\n"
     "  --style=modern          one plain element for pages that include the script",
     [](Settings& settings, std::string_view value) -> std::string {
         if (value == "classic")
             settings.style = Style::classic;
         else if (value == "modern")
             settings.style = Style::modern;
         else
             return "unknown style '" + std::string(value) + "': classic or modern";
         return {};
     }},
    {"--subject=", "--subject=TEXT          mail headers, added to the real target as its",
     SetHeader<&Settings::subject>},
    {"--cc=", "--cc=ADDRESSES          query (RFC 6068); subject, cc and bcc on one line",
     SetHeader<&Settings::cc>},
    {"--bcc=", "--bcc=ADDRESSES", SetHeader<&Settings::bcc>},
    {"--body=", "--body=TEXT", SetHeader<&Settings::body>},
    {"--fallback=",
     "--fallback=TEXT         modern style: what shows without JavaScript (default: the\n"
     "                          link text with each e-mail address replaced by a note)",
     [](Settings& settings, std::string_view value) -> std::string {
         settings.fallback = std::string(value);
         return {};
     }},
    {"--print-script", "--print-script          print the script that modern links need",
     [](Settings& settings, std::string_view) -> std::string {
         settings.printScript = true;
         return {};
     }},
    {"--help", "--help                  print this help",
     [](Settings& settings, std::string_view) -> std::string {
         settings.help = true;
         return {};
     }},
}};

std::string Usage() {
    std::string usage =
        "usage: mirevox-link [OPTION]... REAL-ADDRESS FAKE-ADDRESS LINK-TEXT\n"
        "       mirevox-link --print-script\n"
        "       mirevox-link rewrite|check [OPTION]... PATH...  (see their --help)\n"
        "Prints the link code for the three texts, followed by a line feed. The fake address\n"
        "is an address or a mailto: target, never a link of another kind.\n";
    for (const Option& option : options)
        usage.append("  ").append(option.help).append("\n");
    usage += "  --                      the arguments after it are texts, even with leading --\n";
    return usage;
}

int WrongUse(const std::string& message) {
    if (!message.empty())
        std::fprintf(stderr, "mirevox-link: %s\n", message.c_str());
    std::fputs(Usage().c_str(), stderr);
    return 2;
}

int Refuse(const std::string& message) {
    std::fprintf(stderr, "mirevox-link: %s\n", message.c_str());
    return 2;
}

// Applies the option `argument`; an error message where it is unknown or its value wrong.
std::string ApplyArgument(Settings& settings, std::string_view argument) {
    for (const Option& option : options) {
        const bool takesValue = option.name.back() == '=';
        if (takesValue && argument.substr(0, option.name.size()) == option.name)
            return option.apply(settings, argument.substr(option.name.size()));
        if (!takesValue && argument == option.name)
            return option.apply(settings, {});
        if (takesValue && argument == option.name.substr(0, option.name.size() - 1))
            return std::string(argument) + " needs a value: " + std::string(option.name) + "...";
    }
    return "unknown option " + std::string(argument);
}

std::string CodePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

// The line for the three texts as the settings ask; throws std::invalid_argument for
// texts the style cannot take.
std::string LinkCode(const Settings& settings, const std::vector<std::string>& texts) {
    const MailHeaders headers{settings.subject, settings.cc, settings.bcc, settings.body};
    const std::string real = MailTarget(texts[0], headers);
    if (settings.style == Style::modern)
        return BuildModernLinkCode({real, texts[1], texts[2], settings.fallback, {}});
    const ItemUnit unit =
        settings.charset == Charset::utf8 ? ItemUnit::Utf8Character : ItemUnit::Byte;
    return BuildLinkCode(real, texts[1], texts[2], unit);
}

} // namespace

int RunGenerate(const std::vector<std::string>& args) {
    Settings settings;
    std::vector<std::string> texts;
    bool optionsEnded = false;
    for (const std::string& argument : args) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.substr(0, 2) == "--") {
            const std::string error = ApplyArgument(settings, argument);
            if (!error.empty())
                return WrongUse(error);
        } else {
            texts.push_back(argument);
        }
    }
    if (settings.help) {
        WriteOut(Usage());
        return 0;
    }
    if (settings.printScript) {
        if (!texts.empty())
            return WrongUse("--print-script takes no texts");
        WriteOut(ModernLinkScript());
        return 0;
    }
    if (texts.size() != 3)
        return WrongUse({});
    if (settings.style == Style::modern && settings.charset == Charset::windows1252)
        return WrongUse("--style=modern writes UTF-8 pages; --charset=windows-1252 is for the "
                        "classic line");
    if (settings.style == Style::classic && settings.fallback)
        return WrongUse("--fallback= is for --style=modern");

    constexpr std::array<std::string_view, 3> names = {"real address", "fake address", "link text"};
    try {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string& text = texts[i];
            RequireUtf8(text, names[i]);
            if (settings.charset == Charset::windows1252) {
                auto converted = ToWindows1252(text);
                if (const auto* unmapped = std::get_if<Unmapped>(&converted))
                    return Refuse("the " + std::string(names[i]) + " holds " +
                                  CodePoint(unmapped->character) +
                                  ", which windows-1252 has no byte for");
                text = std::get<std::string>(std::move(converted));
            }
        }
        RequireHarmlessDecoy(texts[1], names[1]);
        WriteOut(LinkCode(settings, texts) + '\n');
    } catch (const std::invalid_argument& error) {
        return Refuse(error.what());
    }
    return 0;
}
