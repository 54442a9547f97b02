// The front end every command of mirevox-link shares: one reading of options, one wording for
// each mistake, one way out on wrong use. Options are `--name` flags and `--name=VALUE`
// options (never a separate value word: a value left out must not swallow a text or path);
// `-h`, `--help` and `--version` belong to every command; `--` ends the options, so that texts
// and paths that start with `-` can follow it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// What an option takes after its name.
enum class OptionValue {
    None,       // a flag: --name
    NotEmpty,   // --name=VALUE, VALUE not empty
    MayBeEmpty, // --name=VALUE, VALUE possibly empty
};

struct CommandOption {
    std::string name; // with its dashes: "--style"
    OptionValue value;
    std::string help;                 // its line or lines in the usage, without indentation
    std::vector<std::string> choices; // where set, the only values taken
    // Takes the value (empty for a flag); returns why it is wrong, or an empty text.
    std::function<std::string(const std::string& value)> apply;
};

// A flag that turns `on` on.
CommandOption FlagOption(std::string name, std::string help, bool& on);
// An option whose value is kept in `kept`.
CommandOption TextOption(std::string name, OptionValue value, std::string help, std::string& kept);
// An option that takes one of `choices`; `choose` gets the place of the one given in them.
CommandOption ChoiceOption(std::string name, std::string help, std::vector<std::string> choices,
                           std::function<void(std::size_t)> choose);
// An option that takes a whole number from `least` to `most`, kept in `kept`; any other value is
// refused as "--name=VALUE: not a whole number of UNIT from LEAST to MOST".
CommandOption NumberOption(std::string name, std::string help, std::string unit, long least,
                           long most, long& kept);

// The program's version as --version and the reports show it: "1.00".
const char* ShortVersion();

// The help of --style, the same for every command that writes links.
inline const std::string styleHelp =
    "--style=classic         the line with inline script (default)\n"
    "  --style=modern          one plain element for pages that include the script";

struct Command {
    std::string word;     // after "mirevox-link"; empty for the command without a word
    std::string synopsis; // the usage lines and what the command does
    std::vector<CommandOption> options;
};

// The usage --help prints: the synopsis, then the help of each option, the common ones included.
std::string Usage(const Command& command);

// The arguments that are not options, in order; or the exit code when the command ends here:
// 0 after the help or the version was printed, 2 after wrong use was reported.
using CommandLine = std::variant<std::vector<std::string>, int>;
CommandLine ReadCommandLine(const Command& command, const std::vector<std::string>& args);

// The same for a command over paths, which needs at least one: no PATH is wrong use.
CommandLine ReadPaths(const Command& command, const std::vector<std::string>& args);

// Reports wrong use (an option or a number of arguments the command does not take) on standard
// error as "mirevox-link: [WORD: ]MESSAGE", then the usage; returns 2, its exit code.
int WrongUse(const Command& command, const std::string& message);

// Reports a value the command refuses (a text, an address, a missing program) as one line,
// "mirevox-link: [WORD: ]MESSAGE", without the usage; returns 2 as for wrong use.
int Refuse(const Command& command, const std::string& message);
