// The two commands over whole sites, as commands.h describes them.
#pragma once

#include "command_line.h"

#include <string>
#include <vector>

// 0 every page done; 1 a path or page could not be read or written, or a file given is not a
// page (the others are done); 2 wrong use.
int RunRewrite(const std::vector<std::string>& args);
// 0 nothing but decoys found; 1 other addresses found; 2 wrong use, a path or page that could
// not be read or rendered, or a file given that is not a page (after everything else was read).
int RunCheck(const std::vector<std::string>& args);

// Each command's usage and options, bound to nothing: for the man page and the completions.
Command RewriteDescription();
Command CheckDescription();
