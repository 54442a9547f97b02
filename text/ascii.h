// ASCII letter case, as mail domains, URL schemes and file name extensions compare.
#pragma once

#include <string>
#include <string_view>

// An ASCII letter lowered; every other byte as it is.
char AsciiLower(char c);

// ASCII letters lowered; every other byte as it is.
std::string Lowercase(std::string_view text);
