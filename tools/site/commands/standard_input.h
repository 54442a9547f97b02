// A page handed through a pipe: the site commands' filter mode, `-` in place of the paths.
#pragma once

#include <string>
#include <vector>

// Whether the paths given ask for the filter: `-` alone.
bool IsFilter(const std::vector<std::string>& paths);

// Why these paths mix `-` with others, or an empty text.
std::string FilterMistake(const std::vector<std::string>& paths);

// The whole of standard input as bytes; false with `reason` set when it could not be read.
bool ReadStandardInput(std::string& bytes, std::string& reason);
