// The small option reader the two site commands share: `--name=value` and `--flag` options
// before or between paths, `--` ending them.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CommandLine {
    std::vector<std::pair<std::string, std::string>> options; // name with dashes, value
    std::vector<std::string> paths;
};

// Splits `args` into options and paths; an argument "--name=value" gives {"--name", "value"}.
CommandLine SplitCommandLine(const std::vector<std::string>& args);

// printf to standard output, through the program's one writer of it.
void PrintOut(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints "mirevox-link: MESSAGE" and the usage to standard error; returns 2.
int UsageError(const std::string& message, const char* usage);

// Walks `paths` for pages and calls `work` on each with a progress line for long runs; paths
// that cannot be walked are reported. False when a path or a page failed.
bool ForEachPage(const std::vector<std::string>& paths,
                 const std::function<bool(const std::string&)>& work);
