// The windows-1252 code page, the 8-bit text of the window's pages and of older web pages:
// each byte's character, and the bytes of UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <variant>

// The character a windows-1252 byte stands for.
char32_t Windows1252Character(unsigned char byte);

// A character that windows-1252 has no byte for.
struct Unmapped {
    char32_t character;
};

// The windows-1252 bytes of UTF-8 `text`, or the first character without one (an ill-formed
// byte counts as U+FFFD).
std::variant<std::string, Unmapped> ToWindows1252(std::string_view text);
