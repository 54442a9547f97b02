/*
 * Converts between hex digits and values without any state.
 */
#include "hex.h"

#include <string_view>

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void AppendHexByte(std::string& out, unsigned char byte, HexCase letters) {
    const std::string_view digits =
        letters == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    // 0xFE splits into 15 and 14. The byte is unsigned, so neither index can pass 15.
    out += digits[byte >> 4];
    out += digits[byte & 15];
}
