/*
 * Splits command-line arguments into options and paths, formats text for the output writers, and
 * runs a piece of work over the pages under a list of paths. ForEachPage lists the pages, reports
 * the paths it could not read and then hands the pages to WorkInOrder. Trouble in either step
 * makes its result false.
 */
#include "command_options.h"

#include "ordered_work.h"
#include "output.h"
#include "progress_line.h"

#include <cstdarg>
#include <cstdio>

CommandLine SplitCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // A single dash makes no option here: `-x` and `-` are paths, as is whatever follows `--`.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            line.paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else {
            // Splits at the first `=`, so `--name=a=b` keeps `a=b` as its value; `--name` and
            // `--name=` both give an empty one.
            const std::size_t equals = arg.find('=');
            if (equals == std::string::npos)
                line.options.emplace_back(arg, "");
            else
                line.options.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
        }
    }
    return line;
}

namespace {

std::string Formatted(const char* format, std::va_list args) {
    std::va_list again;
    // The measuring call uses up `args`, so the writing call needs a copy. The text gets one byte
    // more for the terminator, then drops it.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
    }
    va_end(again);
    return text;
}

} // namespace

void PrintOut(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    WriteOut(Formatted(format, args));
    va_end(args);
}

void PrintError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    WriteError(Formatted(format, args));
    va_end(args);
}

int UsageError(const std::string& message, const char* usage) {
    std::fprintf(stderr, "mirevox-link: %s\n%s", message.c_str(), usage);
    return 2;
}

bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach, unsigned workers,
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
    // WorkInOrder stands left of `&&` so that it runs even when a path failed; with `ok` first,
    // one bad path would skip the pages.
    ok = WorkInOrder(
             list.files.size(), workers, [&](std::size_t i) { return work(list.files[i]); },
             [&](std::size_t i) { progress.Done(i + 1); }) &&
         ok;
    progress.Finish();
    return ok;
}
