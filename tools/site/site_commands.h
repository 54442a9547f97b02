// The two commands over whole sites. Arguments after the command word, as UTF-8; each
// returns the process exit code.
#pragma once

#include <string>
#include <vector>

int RunRewrite(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
