// A page handed through a pipe: the site commands' filter mode, `-` in place of the paths.
#pragma once

#include "command_line.h"

#include <string>
#include <vector>

// Whether the paths given ask for the filter: `-` alone.
bool IsFilter(const std::vector<std::string>& paths);

// Why these paths mix `-` with others, or an empty text.
std::string FilterMistake(const std::vector<std::string>& paths);

// --name=PATH, the page's name in the reports of a filter, in `name`; both commands take it.
CommandOption NameOption(std::string& name);

// The whole of standard input as bytes; false with `reason` set when it could not be read.
bool ReadStandardInput(std::string& bytes, std::string& reason);
