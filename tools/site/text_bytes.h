// Small byte-level text helpers the site code shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ASCII letters lowered; every other byte as it is.
std::string Lowercase(std::string_view text);

// Appends the UTF-8 form of a code point (below 0x110000).
void AppendUtf8(std::uint32_t code, std::string& out);

// The value of a hex digit, -1 for any other character.
int HexValue(char c);
