// mirevox-link: the link code generator for authors who build their sites with scripts.
// Takes its arguments as UTF-8 on every platform, runs one command and reports a failed
// write of standard output once, at the end.
#include "command_docs.h"
#include "commands.h"
#include "messages.h"
#include "output.h"
#include "site/commands/site_commands.h"

#include <csignal>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// A first word names a command over whole sites; without one the arguments are the texts
// of one link.
int RunCommand(const std::vector<std::string>& args) {
    // Hidden: what the build installs beside the program, from the same table as --help.
    if (args.size() == 1 && (args[0] == "--print-man" || args[0] == "--print-bash-completion" ||
                             args[0] == "--print-zsh-completion")) {
        const std::vector<Command> commands{GenerateDescription(), RewriteDescription(),
                                            CheckDescription()};
        WriteOut(args[0] == "--print-man"               ? ManPage(commands)
                 : args[0] == "--print-bash-completion" ? BashCompletion(commands)
                                                        : ZshCompletion(commands));
        return 0;
    }
    if (!args.empty() && (args[0] == "rewrite" || args[0] == "check")) {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        return args[0] == "rewrite" ? RunRewrite(rest) : RunCheck(rest);
    }
    return RunGenerate(args);
}

int Run(const std::vector<std::string>& args) {
    try {
        return RunCommand(args);
    } catch (const std::length_error& error) {
        Complain(error.what());
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
    }
    return 1;
}

int RunAndReport(const std::vector<std::string>& args) {
    const int code = Run(args);
    if (const std::optional<std::string> failure = OutputFailure()) {
        Complain("cannot write: " + *failure);
        // check's 1 says "addresses found"; a report cut short is no such finding.
        return !args.empty() && args[0] == "check" ? 2 : 1;
    }
    return code;
}

#ifdef _WIN32
// The UTF-8 of one argument as the system passed it; nothing for ill-formed UTF-16 (a lone
// surrogate), which has no UTF-8.
std::optional<std::string> Utf8Of(const wchar_t* argument) {
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, -1, nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, -1, text.data(), size, nullptr,
                            nullptr) != size)
        return std::nullopt;
    text.pop_back(); // the terminating zero
    return text;
}
#endif

} // namespace

#ifdef _WIN32
// The wide entry point: the arguments arrive as UTF-16 whatever the ANSI code page, so no
// character turns into '?' on the way in.
int wmain(int argc, wchar_t** argv) {
    // Bytes in and out as they are: a carriage return inside an input must not gain another.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY); // a page handed to a filter, byte for byte
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::optional<std::string> argument = Utf8Of(argv[i]);
        if (!argument) {
            Complain("argument " + std::to_string(i) + " is not valid UTF-16");
            return 2;
        }
        args.push_back(std::move(*argument));
    }
    return RunAndReport(args);
}
#else
int main(int argc, char** argv) {
    // A reader that went away (`| head`) gives failed writes, reported once at the end, instead
    // of ending the program at once: the site commands finish the pages they work on.
    std::signal(SIGPIPE, SIG_IGN);
    return RunAndReport(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
