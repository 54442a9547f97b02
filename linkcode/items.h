// What each character becomes in the link code: the escapes of its two places and the
// array items they make, as lookup tables built at compile time. Shared by the generator
// and its SSE2 path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// What a character becomes inside a single-quoted JavaScript string. An empty
// answer means "itself".
constexpr std::string_view ScriptEscape(char c) {
    switch (c) {
    case '\'':
        return "\\'";
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\0':
        return "\\x00";
    default:
        return {};
    }
}

// What a character becomes inside a double-quoted HTML attribute value; empty for itself.
// Line breaks as references keep the line one line, and the parser takes them as they
// are, where it would turn a raw CR or CR LF into LF.
constexpr std::string_view AttributeEscape(char c) {
    switch (c) {
    case '\r':
        return "&#13;";
    case '\n':
        return "&#10;";
    case '&':
        return "&amp;";
    case '"':
        return "&quot;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return {};
    }
}

// A script escape never holds an attribute's special characters, so an item inside
// the attribute needs at most one of the two escapes.
constexpr std::string_view ScriptInAttributeEscape(char c) {
    const std::string_view script = ScriptEscape(c);
    return script.empty() ? AttributeEscape(c) : script;
}

using Escape = std::string_view (*)(char);

// The fake address's escapes as a lookup table: the loops run over every byte of inputs
// that may be many megabytes long, and a table keeps each byte to one load.
struct EscapeTable {
    std::array<std::string_view, 256> text{};
    explicit constexpr EscapeTable(Escape escape) {
        for (std::size_t b = 0; b < text.size(); ++b)
            text[b] = escape(static_cast<char>(b));
    }
    constexpr std::string_view operator[](char c) const {
        return text[static_cast<unsigned char>(c)];
    }
};

// A character's whole item with its comma, padded to a fixed length so that it is copied
// in one move, without a loop or a branch; only the first `size` bytes count.
struct Item {
    std::array<char, 16> bytes{};
    std::size_t size = 0;
};

// The items of all bytes for one place, as a lookup table like the one above.
struct ItemTable {
    std::array<Item, 256> items{};
    explicit constexpr ItemTable(Escape escape) {
        for (std::size_t b = 0; b < items.size(); ++b) {
            const char c = static_cast<char>(b);
            const std::string_view escaped = escape(c);
            Item& item = items[b];
            item.bytes[item.size++] = '\'';
            if (escaped.empty())
                item.bytes[item.size++] = c;
            for (char e : escaped)
                item.bytes[item.size++] = e;
            item.bytes[item.size++] = '\'';
            item.bytes[item.size++] = ',';
        }
    }
    constexpr const Item& operator[](char c) const { return items[static_cast<unsigned char>(c)]; }
};

inline constexpr ItemTable scriptItem(ScriptEscape);
inline constexpr ItemTable attributeItem(ScriptInAttributeEscape);
inline constexpr EscapeTable attributeText(AttributeEscape);

// Items and blocks of items are written whole even where fewer bytes count. What runs
// over is overwritten by what comes next, and the buffers end in this much spare room for
// the last of it.
inline constexpr std::size_t slack = 64;

// Writes the item of `c` with its comma at `at`; returns the end of what counts.
inline char* PutItem(char* at, char c, const ItemTable& items) {
    const Item& item = items[c];
    std::memcpy(at, item.bytes.data(), item.bytes.size());
    return at + item.size;
}

// How many bytes items take beyond four per byte, summed in 64 bits, where it cannot wrap:
// each byte adds at most 5, and no text in any address space comes near 2^61 bytes. Only
// the conversion to size_t is checked.
using Growth = std::uint64_t;
