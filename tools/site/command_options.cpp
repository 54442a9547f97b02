#include "command_options.h"

#include "progress_line.h"
#include "site_files.h"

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

int UsageError(const std::string& message, const char* usage) {
    std::fprintf(stderr, "mirevox-link: %s\n%s", message.c_str(), usage);
    return 2;
}

bool ForEachPage(const std::vector<std::string>& paths,
                 const std::function<bool(const std::string&)>& work) {
    const HtmlFileList list = ListHtmlFiles(paths);
    bool ok = true;
    for (const PathProblem& problem : list.problems) {
        std::fprintf(stderr, "mirevox-link: cannot read %s: %s\n", problem.path.c_str(),
                     problem.reason.c_str());
        ok = false;
    }
    ProgressLine progress(list.files.size());
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        ok = work(list.files[i]) && ok;
        progress.Done(i + 1);
    }
    progress.Finish();
    return ok;
}
