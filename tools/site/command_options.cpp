#include "command_options.h"

#include "output.h"
#include "progress_line.h"

#include <cstdarg>
#include <cstdio>

CommandLine SplitCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            line.paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else {
            const std::size_t equals = arg.find('=');
            if (equals == std::string::npos)
                line.options.emplace_back(arg, "");
            else
                line.options.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
        }
    }
    return line;
}

void PrintOut(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (size > 0) {
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
        WriteOut(text);
    }
    va_end(again);
}

int UsageError(const std::string& message, const char* usage) {
    std::fprintf(stderr, "mirevox-link: %s\n%s", message.c_str(), usage);
    return 2;
}

bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach,
                 const std::function<bool(const SitePage&)>& work) {
    const HtmlFileList list = ListHtmlFiles(paths, reach);
    bool ok = true;
    for (const PathProblem& problem : list.problems) {
        std::fprintf(stderr, "mirevox-link: cannot read %s: %s\n", problem.path.c_str(),
                     problem.reason.c_str());
        ok = false;
    }
    for (const PathProblem& link : list.leftAlone)
        PrintOut("%s: left alone: %s\n", link.path.c_str(), link.reason.c_str());
    ProgressLine progress(list.files.size());
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        ok = work(list.files[i]) && ok;
        progress.Done(i + 1);
    }
    progress.Finish();
    return ok;
}
