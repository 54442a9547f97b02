// What the system learns of mirevox-link from its one table of commands and options: the man
// page and the shell completions, printed by hidden options at build time, so that they never
// disagree with --help.
#pragma once

#include "command_line.h"

#include <string>
#include <vector>

// The man page, mirevox-link(1): each command's usage as --help prints it.
std::string ManPage(const std::vector<Command>& commands);
// bash's completion of the command words, options and their choices; paths otherwise.
std::string BashCompletion(const std::vector<Command>& commands);
// The same for zsh (_mirevox-link in a folder of $fpath).
std::string ZshCompletion(const std::vector<Command>& commands);
