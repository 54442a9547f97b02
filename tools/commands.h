// The commands of mirevox-link. Each takes the arguments after its command word, as UTF-8,
// reads them through the front end (command_line.h), writes its results through WriteOut
// (output.h) and its messages through Complain (messages.h), and returns the process exit
// code, which each command's usage states. Whatever a command returns, the program exits with
// 1 when standard output could not be written (2 for check, whose 1 means addresses found).
#pragma once

#include "command_line.h"

#include <string>
#include <vector>

// The link code for three texts; the command without a word of its own.
// 0 the line written; 2 wrong use or a text refused. A line too long to represent throws
// std::length_error, which the program reports and exits with 1.
int RunGenerate(const std::vector<std::string>& args);

// Its usage and options, bound to nothing: for the man page and the completions.
Command GenerateDescription();
