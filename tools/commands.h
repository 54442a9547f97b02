// The commands of mirevox-link. Each takes the arguments after its command word, as UTF-8,
// writes its results through WriteOut (output.h) and its messages to standard error, and
// returns the process exit code: 0 done, 1 failed, 2 wrong use.
#pragma once

#include <string>
#include <vector>

// The link code for three texts; the command without a word of its own.
int RunGenerate(const std::vector<std::string>& args);
