// Checks and trimming shared by the generators that take UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence
// (overlong forms, surrogates and values past U+10FFFF are ill-formed), or npos.
std::size_t FirstInvalidUtf8(std::string_view text);

// Throws std::invalid_argument ("the WHAT is not valid UTF-8 (byte N)") for ill-formed text.
void RequireUtf8(std::string_view text, std::string_view what);

// The text without the characters with codes 0 to 32 at both ends, as the link code trims
// every text it is given.
std::string_view TrimmedText(std::string_view text);
