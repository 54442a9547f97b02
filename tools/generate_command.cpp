// The generate command: options, then the three texts, then one line of link code in the
// classic or the modern style; or the modern style's script.
#include "command_line.h"
#include "commands.h"
#include "output.h"
#include "text/windows1252.h"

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
    // These defaults hold when an option is absent, and must agree with the "(default)" marks in
    // the help texts.
    Charset charset = Charset::utf8;
    Style style = Style::classic;
    std::string subject, cc, bcc, body;
    // Unset differs from empty: `--fallback=` asks for an empty fallback, while no option at all
    // leaves the choice to the modern builder.
    std::optional<std::string> fallback;
    bool printScript = false;
};

// The command, its options bound to `settings`. An empty mail header is left out of the query.
Command GenerateCommand(Settings& settings) {
    // The callbacks keep references into `settings`, which must therefore outlive the returned
    // command and stay where it is.
    return {
        "",
        "usage: mirevox-link [OPTION]... REAL-ADDRESS FAKE-ADDRESS LINK-TEXT\n"
        "       mirevox-link --print-script\n"
        "       mirevox-link rewrite|check [OPTION]... PATH...  (see their --help)\n"
        "Prints the link code for the three texts, followed by a line feed. The fake address\n"
        "is an address or a mailto: target, never a link of another kind.\n"
        "Exit code 0: done; 1: the line too long, or standard output not written; 2: wrong\n"
        "use, or a text refused.\n",
        {ChoiceOption("--charset",
                      "--charset=utf-8         each UTF-8 character one array item (default)\n"
                      "  --charset=windows-1252  one byte of windows-1252 per item, for 8-bit "
                      "pages",
                      {"utf-8", "windows-1252"},
                      [&settings](std::size_t choice) {
                          // The index follows the order of the list above: 0 is "utf-8", 1 is
                          // "windows-1252". Reordering the list means changing this test.
                          settings.charset = choice == 0 ? Charset::utf8 : Charset::windows1252;
                      }),
         ChoiceOption("--style", styleHelp, {"classic", "modern"},
                      [&settings](std::size_t choice) {
                          settings.style = choice == 0 ? Style::classic : Style::modern;
                      }),
         TextOption("--subject", OptionValue::MayBeEmpty,
                    "--subject=TEXT          mail headers, added to the real target as its",
                    settings.subject),
         TextOption("--cc", OptionValue::MayBeEmpty,
                    "--cc=ADDRESSES          query (RFC 6068); subject, cc and bcc on one line;",
                    settings.cc),
         TextOption("--bcc", OptionValue::MayBeEmpty,
                    "--bcc=ADDRESSES         an empty one is left out", settings.bcc),
         TextOption("--body", OptionValue::MayBeEmpty, "--body=TEXT", settings.body),
         {"--fallback",
          OptionValue::MayBeEmpty,
          "--fallback=TEXT         modern style: what shows without JavaScript (default: the\n"
          "                          link text with each e-mail address replaced by a note)",
          {},
          [&settings](const std::string& value) {
              // Assigning even an empty value sets the optional; TextOption binds a plain string
              // and could not record that the option was given.
              settings.fallback = value;
              return std::string();
          }},
         FlagOption("--print-script",
                    "--print-script          print the script that modern links need",
                    settings.printScript)}};
}

std::string CodePoint(char32_t character) {
    char text[16];
    // At least four hex digits, more where needed: U+03B1, U+1F600. The longest result, "U+" with
    // eight digits and the terminating zero, takes 11 of the 16 bytes.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

// The line for the three texts as the settings ask; throws std::invalid_argument for
// texts the style cannot take.
std::string LinkCode(const Settings& settings, const std::vector<std::string>& texts) {
    // The headers go into the real target only; the fake address is passed on without them.
    const MailHeaders headers{settings.subject, settings.cc, settings.bcc, settings.body};
    const std::string real = MailTarget(texts[0], headers);
    if (settings.style == Style::modern)
        return BuildModernLinkCode({real, texts[1], texts[2], settings.fallback, {}});
    // In windows-1252 mode RunGenerate has already converted the texts, so one byte is one
    // character.
    const ItemUnit unit =
        settings.charset == Charset::utf8 ? ItemUnit::Utf8Character : ItemUnit::Byte;
    return BuildLinkCode(real, texts[1], texts[2], unit);
}

} // namespace

Command GenerateDescription() {
    static Settings unused;
    return GenerateCommand(unused);
}

// Reads the options, settles which output is wanted, rejects combinations that do not fit, then
// checks and converts each text before building the line. Wrong use gets the usage; a refused text
// gets a single line.
int RunGenerate(const std::vector<std::string>& args) {
    Settings settings;
    const Command command = GenerateCommand(settings);
    CommandLine line = ReadCommandLine(command, args);
    if (const int* exitCode = std::get_if<int>(&line))
        return *exitCode;
    // The exit code case has returned above, so the variant holds the operands here.
    std::vector<std::string> texts = std::get<std::vector<std::string>>(std::move(line));
    // Handled before the checks on style, charset and fallback, so those options do not matter
    // when the script is printed.
    if (settings.printScript) {
        if (!texts.empty())
            return WrongUse(command, "--print-script takes no texts");
        WriteOut(ModernLinkScript());
        return 0;
    }
    if (texts.size() != 3)
        return WrongUse(command, "three texts are needed, " + std::to_string(texts.size()) +
                                     " given: REAL-ADDRESS FAKE-ADDRESS LINK-TEXT");
    // Checked only after all options are read, so their order on the command line makes no
    // difference.
    if (settings.style == Style::modern && settings.charset == Charset::windows1252)
        return WrongUse(command, "--style=modern writes UTF-8 pages; --charset=windows-1252 is "
                                 "for the classic line");
    // Tests whether the option was given, not its text: an empty `--fallback=` is refused here
    // too.
    if (settings.style == Style::classic && settings.fallback)
        return WrongUse(command, "--fallback= is for --style=modern");

    // In the order of the operands; the count check above keeps names[i] in range.
    constexpr std::array<std::string_view, 3> names = {"real address", "fake address", "link text"};
    try {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string& text = texts[i];
            // Runs before the conversion, which takes the text as UTF-8.
            RequireUtf8(text, names[i]);
            if (settings.charset == Charset::windows1252) {
                auto converted = ToWindows1252(text);
                if (const auto* unmapped = std::get_if<Unmapped>(&converted))
                    return Refuse(command, "the " + std::string(names[i]) + " holds " +
                                               CodePoint(unmapped->character) +
                                               ", which windows-1252 has no byte for");
                // `text` is a reference, so the converted bytes replace the operand that the later
                // steps use.
                text = std::get<std::string>(std::move(converted));
            }
        }
        RequireHarmlessDecoy(texts[1], names[1]);
        // The whole line is built before anything is written, so a refused text leaves standard
        // output empty. A std::length_error is no std::invalid_argument and passes the handler
        // below, on to the caller.
        WriteOut(LinkCode(settings, texts) + '\n');
    } catch (const std::invalid_argument& error) {
        return Refuse(command, error.what());
    }
    return 0;
}
