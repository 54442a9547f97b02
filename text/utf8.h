// UTF-8 as the Unicode standard's table of well-formed byte sequences has it: no overlong
// forms, no surrogates, nothing beyond U+10FFFF. The one place that reads and writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The length of the well-formed sequence that starts `text`: 1 to 4, or 0 where none does
// (an empty text, a stray or ill-formed byte, a sequence cut short).
std::size_t Utf8SequenceLength(std::string_view text);

// The code point of `sequence`, one whole well-formed sequence (as Utf8SequenceLength
// measures it).
char32_t Utf8CodePoint(std::string_view sequence);

// The offset of the first byte that does not belong to a well-formed sequence, or npos.
std::size_t FirstInvalidUtf8(std::string_view text);

// Appends the UTF-8 form of a code point (below 0x110000).
void AppendUtf8(std::uint32_t code, std::string& out);
