// UTF-8 as the Unicode standard's table of well-formed byte sequences has it: no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the well-formed sequence that starts `text`: 1 to 4, or 0 where none does
// (an empty text, a stray or ill-formed byte, a sequence cut short).
std::size_t Utf8SequenceLength(std::string_view text);
