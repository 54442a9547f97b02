// A page's bytes in an encoding other than UTF-8 and windows-1252 as the UTF-8 text a parser
// reads, split into characters as a browser's decoder splits them, and the way between the
// text's offsets and the bytes' offsets: what splicing the page's own bytes needs, also after
// multi-byte characters whose trail bytes look like ASCII.
#pragma once

#include "site/html/page_charset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DecodedText {
public:
    const std::string& Text() const { return text_; }
    // Whether every offset maps exactly; not so for a stateful encoding, decoded whole.
    bool Exact() const { return exact_; }
    // The offset of the first byte of the character at `textOffset`; the end of the bytes for
    // the end of the text.
    std::size_t OriginalOffset(std::size_t textOffset) const;
    // The first offset of the text that comes from the byte at `originalOffset` or later.
    std::size_t TextOffset(std::size_t originalOffset) const;

    void Append(std::string_view character, std::size_t byteLength);
    void SetWhole(std::string text); // decoded without a map

private:
    // Characters of the same UTF-8 length and byte length, one after another.
    struct Run {
        std::size_t text;
        std::size_t bytes;
        std::size_t count;
        std::uint8_t textLength;
        std::uint8_t byteLength;
    };
    std::string text_;
    std::vector<Run> runs_;
    std::size_t byteEnd_ = 0;
    bool exact_ = true;
};

// `bytes` in `encoding` (any but UTF-8 and windows-1252); false with the reason when nothing of
// them can be read (the replacement encoding) or this system cannot decode them.
bool DecodeMapped(std::string_view bytes, const Encoding& encoding, DecodedText& text,
                  std::string& reason);

// Whether the UTF-8 `text` written back in `encoding` gives `original` byte for byte: that this
// system and its page agree on what each of those bytes is.
bool WritesBackAs(std::string_view text, const Encoding& encoding, std::string_view original);

// ASCII text as the bytes of `encoding`: the same bytes, or two for each in UTF-16.
std::string AsciiIn(std::string_view ascii, const Encoding& encoding);
