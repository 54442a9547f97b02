/*
 * Measures, decodes, validates and writes UTF-8. Utf8SequenceLength holds the rules of
 * well-formedness: FirstInvalidUtf8 walks a text by the lengths it returns, and Utf8CodePoint
 * counts on a sequence it has accepted, checking nothing itself. AppendUtf8 goes the other way,
 * from number to bytes.
 */
#include "utf8.h"

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty())
        return 0;
    // Where char is signed, a byte such as C3 would be negative and pass for ASCII without this
    // cast.
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and F5 upwards
    // would pass U+10FFFF.
    if (lead < 0xc2 || lead > 0xf4)
        return 0;
    // The second byte's range narrows after four leads; every later byte is 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    std::size_t length = 4;
    if (lead < 0xe0) {
        length = 2;
    } else if (lead < 0xf0) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : low;
        high = lead == 0xed ? 0x9f : high;
    } else {
        low = lead == 0xf0 ? 0x90 : low;
        high = lead == 0xf4 ? 0x8f : high;
    }
    // The size is tested first, so that neither byte(1) nor the loop below reads past the end.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    return length;
}

char32_t Utf8CodePoint(std::string_view sequence) {
    const auto byte = [sequence](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(sequence[i]));
    };
    if (sequence.size() == 1)
        return byte(0);
    // The lead keeps 7 - length bits: 5, 4 or 3; each later byte its low 6.
    char32_t code = byte(0) & (0x7fu >> sequence.size());
    // For C3 A9 the lead gives 3, then 3 << 6 | 29 hex is E9.
    for (std::size_t i = 1; i < sequence.size(); ++i)
        code = code << 6 | (byte(i) & 0x3fu);
    return code;
}

std::size_t FirstInvalidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

void AppendUtf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
