// Markup characters as HTML references: the text reads back as given in an element's content
// or a quoted attribute value, in HTML and XML alike.
#pragma once

#include <string>
#include <string_view>

// The reference for & < > " and ', empty for every other character (which stands for itself).
constexpr std::string_view MarkupReference(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    default:
        return {};
    }
}

// Appends `text` with each markup character as its reference.
void AppendMarkupEscaped(std::string& out, std::string_view text);

// Appends the decimal character reference of a code point: &#233;.
void AppendNumericReference(std::string& out, char32_t code);

// Appends UTF-8 `text` in ASCII alone: each markup character as its reference, each character
// beyond ASCII as its numeric reference, and every byte that starts no UTF-8 character as it is.
void AppendMarkupEscapedAscii(std::string& out, std::string_view text);
