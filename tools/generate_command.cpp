// The generate command: options, then the three texts, then one line of link code.
#include "commands.h"
#include "output.h"
#include "windows1252.h"

#include "linkcode/linkcode.h"
#include "linkcode/utf8.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

enum class Charset { utf8, windows1252 };

// What the options ask for.
struct Settings {
    Charset charset = Charset::utf8;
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

constexpr std::array<Option, 2> options = {{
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
    {"--help", "--help                  print this help",
     [](Settings& settings, std::string_view) -> std::string {
         settings.help = true;
         return {};
     }},
}};

std::string Usage() {
    std::string usage = "usage: mirevox-link [OPTION]... REAL-ADDRESS FAKE-ADDRESS LINK-TEXT\n"
                        "Prints the link code for the three texts, followed by a line feed.\n";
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

// The byte where `text` stops being well-formed UTF-8, or its size.
std::size_t Utf8End(std::string_view text) {
    std::size_t at = 0;
    for (std::size_t length = 1; at < text.size() && length != 0; at += length)
        length = Utf8SequenceLength(text.substr(at));
    return at;
}

std::string CodePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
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
    if (texts.size() != 3)
        return WrongUse({});

    constexpr std::array<std::string_view, 3> names = {"real address", "fake address", "link text"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string& text = texts[i];
        const std::size_t end = Utf8End(text);
        if (end != text.size())
            return Refuse("the " + std::string(names[i]) + " is not valid UTF-8 (byte " +
                          std::to_string(end + 1) + ")");
        if (settings.charset == Charset::windows1252) {
            auto converted = ToWindows1252(text);
            if (const auto* unmapped = std::get_if<Unmapped>(&converted))
                return Refuse("the " + std::string(names[i]) + " holds " +
                              CodePoint(unmapped->character) +
                              ", which windows-1252 has no byte for");
            text = std::get<std::string>(std::move(converted));
        }
    }
    const ItemUnit unit =
        settings.charset == Charset::utf8 ? ItemUnit::Utf8Character : ItemUnit::Byte;
    WriteOut(BuildLinkCode(texts[0], texts[1], texts[2], unit) + '\n');
    return 0;
}
