#include "command_line.h"

#include "messages.h"
#include "output.h"

#include "text/terminal_escape.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace {

// "a", "a or b", "a, b or c".
std::string Alternatives(const std::vector<std::string>& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
    }
    return text;
}

// Why `value` is wrong for `option` as given (`hasValue`: with an '='), or an empty text.
std::string MistakeIn(const CommandOption& option, bool hasValue, const std::string& value) {
    if (option.value == OptionValue::None)
        return hasValue ? option.name + " takes no value" : "";
    // Only a missing '=' is wrong for MayBeEmpty: `--body=` passes, `--body` does not.
    if (!hasValue || (value.empty() && option.value == OptionValue::NotEmpty))
        return option.name + " needs a value: " + option.name + "=...";
    // The name loses its two dashes in the message: "unknown style 'x': classic or modern".
    if (!option.choices.empty() &&
        std::find(option.choices.begin(), option.choices.end(), value) == option.choices.end())
        return "unknown " + option.name.substr(2) + " '" + value +
               "': " + Alternatives(option.choices);
    return {};
}

// Messages echo what was given on the command line: its controls are escaped, as names are.
// Backslashes stay, so that a path already printed as every command prints it stays the same.
void Report(const Command& command, const std::string& message) {
    Complain(TerminalEscaped(command.word.empty() ? message : command.word + ": " + message,
                             Backslash::Kept));
}

} // namespace

// The usage: the synopsis, then a line for each option, the common ones included.
std::string Usage(const Command& command) {
    // Only the first line of each help text is indented here; further lines must bring their own
    // blanks.
    std::string usage = command.synopsis;
    for (const CommandOption& option : command.options)
        usage.append("  ").append(option.help).append("\n");
    usage += "  -h, --help              print this help\n"
             "  --version               print the version\n"
             "  --                      end of the options: the arguments after it are taken\n"
             "                          as they are, even where they start with -\n";
    return usage;
}

namespace {

std::string Version() {
    return std::string("mirevox-link ") + ShortVersion() + "\n";
}

} // namespace

const char* ShortVersion() {
    return MIREVOX_SHORT_VERSION;
}

CommandOption FlagOption(std::string name, std::string help, bool& on) {
    return {std::move(name), OptionValue::None, std::move(help), {}, [&on](const std::string&) {
                on = true;
                return std::string();
            }};
}

CommandOption TextOption(std::string name, OptionValue value, std::string help, std::string& kept) {
    return {std::move(name), value, std::move(help), {}, [&kept](const std::string& given) {
                kept = given;
                return std::string();
            }};
}

CommandOption ChoiceOption(std::string name, std::string help, std::vector<std::string> choices,
                           std::function<void(std::size_t)> choose) {
    // The option's own list is moved into the result for MistakeIn to check against, so the
    // callback needs a second copy to find the position in. MistakeIn runs first and refuses
    // values outside the list, so the search succeeds and `choose` gets a valid index.
    std::vector<std::string> taken = choices;
    return {std::move(name), OptionValue::NotEmpty, std::move(help), std::move(choices),
            [taken = std::move(taken), choose = std::move(choose)](const std::string& given) {
                choose(static_cast<std::size_t>(std::find(taken.begin(), taken.end(), given) -
                                                taken.begin()));
                return std::string();
            }};
}

CommandOption NumberOption(std::string name, std::string help, std::string unit, long least,
                           long most, long& kept) {
    // The name is copied rather than moved, because the callback initialised after it captures the
    // name too.
    return {name,
            OptionValue::NotEmpty,
            std::move(help),
            {},
            [name, unit = std::move(unit), least, most, &kept](const std::string& given) {
                // Digits alone: no sign, no blanks, nothing after them.
                const char* end = given.data() + given.size();
                long number = 0;
                const auto [stop, error] = std::from_chars(given.data(), end, number);
                // from_chars accepts a leading minus, so "-0" would pass as 0 where `least` is 0;
                // the first test refuses it. Reading given[0] relies on NotEmpty, which MistakeIn
                // enforces before this runs. A number too big for long comes back as an error, and
                // "12x" leaves `stop` short of the end.
                if (given[0] == '-' || error != std::errc() || stop != end || number < least ||
                    number > most)
                    return name + "=" + given + ": not a whole number of " + unit + " from " +
                           std::to_string(least) + " to " + std::to_string(most);
                kept = number;
                return std::string();
            }};
}

int WrongUse(const Command& command, const std::string& message) {
    Report(command, message);
    std::fputs(Usage(command).c_str(), stderr);
    return 2;
}

int Refuse(const Command& command, const std::string& message) {
    Report(command, message);
    return 2;
}

CommandLine ReadCommandLine(const Command& command, const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& argument : args) {
        // An empty argument and a single "-" count as operands, as does everything after "--".
        // Options may also stand between or after operands.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The first '=' splits the argument, so `--subject=a=b` gives the value "a=b". Without
        // one, substr(0, npos) takes the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const bool hasValue = equals != std::string::npos;
        const std::string name = argument.substr(0, equals);
        const std::string value = hasValue ? argument.substr(equals + 1) : "";
        // Help and version act as soon as they are reached: a mistake before them is reported
        // instead, and arguments after them are not read.
        if (name == "-h" || name == "--help" || name == "--version") {
            if (hasValue)
                return WrongUse(command, name + " takes no value");
            WriteOut(name == "--version" ? Version() : Usage(command));
            return 0;
        }
        const auto option =
            std::find_if(command.options.begin(), command.options.end(),
                         [&](const CommandOption& candidate) { return candidate.name == name; });
        if (option == command.options.end())
            return WrongUse(command, "unknown option " + name);
        std::string mistake = MistakeIn(*option, hasValue, value);
        if (mistake.empty())
            mistake = option->apply(value);
        if (!mistake.empty())
            return WrongUse(command, mistake);
    }
    return operands;
}

CommandLine ReadPaths(const Command& command, const std::vector<std::string>& args) {
    CommandLine line = ReadCommandLine(command, args);
    // An exit code passes through untouched; only a successful reading with no operands becomes
    // wrong use, so `--help` without a path still returns 0.
    if (const auto* paths = std::get_if<std::vector<std::string>>(&line); paths && paths->empty())
        return WrongUse(command, "no PATH given");
    return line;
}
