// The small option reader the two site commands share: `--name=value` and `--flag` options
// before or between paths, `--` ending them.
#pragma once

#include "site_walk.h"

#include <functional>
#include <string>
#include <vector>

struct CommandLine {
    std::vector<std::pair<std::string, std::string>> options; // name with dashes, value
    std::vector<std::string> paths;
};

// Splits `args` into options and paths; an argument "--name=value" gives {"--name", "value"}.
CommandLine SplitCommandLine(const std::vector<std::string>& args);

// printf to standard output and standard error, through the program's one writer of each.
void PrintOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints "mirevox-link: MESSAGE" and the usage to standard error; returns 2.
int UsageError(const std::string& message, const char* usage);

// Walks `paths` for pages, following links as far as `reach` allows, and calls `work` on each
// with a progress line for long runs. Pages are worked on by `workers` threads at once (see
// WorkInOrder: `work` must be safe to call side by side), their output kept in order. Paths
// that cannot be read are reported on standard error ("cannot read PATH: REASON"), links not
// followed on standard output ("PATH: left alone: REASON"). False when a path could not be read or
// `work` failed.
bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach, unsigned workers,
                 const std::function<bool(const SitePage&)>& work);
