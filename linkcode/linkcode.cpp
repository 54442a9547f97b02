#include "linkcode.h"

#include "sizes.h"
#include "text_checks.h"

#include "text/html_escape.h"
#include "text/utf8.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr std::string_view pieceOpenAnchor = "<A onmouseover=\"email = new Array(";
constexpr std::string_view pieceMouseOverScript =
    ");this.href='mailto:';for(i=0;i<email.length;i++){this.href+=email[i]}\"";
constexpr std::string_view pieceHrefOpen = " href=\"";
constexpr std::string_view pieceHrefCloseScriptOpen = "\"><SCRIPT>text = new Array(";
constexpr std::string_view pieceArrayClose = ");";
constexpr std::string_view pieceWriteLoop =
    "for(i=0;i<text.length;i++) {document.write(text[i])}</SCRIPT></A>";
constexpr std::size_t fixedPiecesSize = pieceOpenAnchor.size() + pieceMouseOverScript.size() +
                                        pieceHrefOpen.size() + pieceHrefCloseScriptOpen.size() +
                                        pieceArrayClose.size() + pieceWriteLoop.size();

// What a character becomes in one place of the line; empty for itself.
using Escape = std::string_view (*)(char);

// Inside a single-quoted JavaScript string.
std::string_view ScriptEscape(char c) {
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

// Inside a double-quoted HTML attribute value. Line breaks as references keep the line one
// line, and the parser takes them as they are, where it would turn a raw CR or CR LF into LF.
// A single quote ends nothing there and has always stood as itself in this line.
std::string_view AttributeEscape(char c) {
    switch (c) {
    case '\r':
        return "&#13;";
    case '\n':
        return "&#10;";
    case '\'':
        return {};
    default:
        return MarkupReference(c);
    }
}

// Inside a single-quoted script string inside the attribute. A script escape never holds an
// attribute's special characters, so a character needs at most one of the two.
std::string_view ScriptInAttributeEscape(char c) {
    const std::string_view script = ScriptEscape(c);
    return script.empty() ? AttributeEscape(c) : script;
}

// How `character` (one byte, or one whole multi-byte UTF-8 sequence) stands in its place. The
// bytes of a multi-byte sequence stand for themselves: none of them is special anywhere.
template <Escape escape> std::string_view Written(std::string_view character) {
    if (character.size() != 1)
        return character;
    const std::string_view escaped = escape(character.front());
    return escaped.empty() ? character : escaped;
}

// A character beyond ASCII written in ASCII: a numeric reference in the attribute, script
// escapes of its UTF-16 code units in the script strings.
template <Escape escape> void AppendBeyondAscii(std::string& line, char32_t code) {
    if constexpr (escape == AttributeEscape) {
        AppendNumericReference(line, code);
    } else {
        const auto unit = [&](std::uint32_t value) {
            line += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                line += "0123456789ABCDEF"[(value >> shift) & 0xF];
        };
        if (code < 0x10000) {
            unit(code);
        } else {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
}

// `character` as it stands in its place for `unit`.
template <Escape escape>
void AppendWritten(std::string& line, std::string_view character, ItemUnit unit) {
    if (unit == ItemUnit::AsciiEscapes && character.size() > 1)
        AppendBeyondAscii<escape>(line, Utf8CodePoint(character));
    else
        line += Written<escape>(character);
}

template <Escape escape> std::size_t WrittenSize(std::string_view character, ItemUnit unit) {
    if (unit != ItemUnit::AsciiEscapes || character.size() == 1)
        return Written<escape>(character).size();
    std::string written;
    AppendBeyondAscii<escape>(written, Utf8CodePoint(character));
    return written.size();
}

// Calls `each` with the characters of `text` as items of `unit`, in order: single bytes, or
// whole well-formed UTF-8 sequences with every other byte on its own.
template <typename Each> void ForEachCharacter(std::string_view text, ItemUnit unit, Each each) {
    while (!text.empty()) {
        const std::size_t sequence = unit == ItemUnit::Byte ? 1 : Utf8SequenceLength(text);
        if (sequence == 0 && unit == ItemUnit::AsciiEscapes)
            throw std::invalid_argument("link code in ASCII needs UTF-8 text");
        const std::size_t length = sequence == 0 ? 1 : sequence;
        each(text.substr(0, length));
        text.remove_prefix(length);
    }
}

// The text's bytes, its characters and what escapes add beyond them, for the checked sizes.
// The growth is summed in 64 bits, where it cannot wrap (at most 5 a byte); only its
// conversion to size_t is checked.
template <Escape escape> TextMeasure<std::size_t> Measure(std::string_view text, ItemUnit unit) {
    std::size_t characters = 0;
    std::uint64_t growth = 0;
    ForEachCharacter(text, unit, [&](std::string_view character) {
        ++characters;
        growth += WrittenSize<escape>(character, unit) - character.size();
    });
    return {text.size(), characters, CheckedSize<std::size_t>(growth)};
}

// Each character between single quotes, the items separated by single commas.
template <Escape escape> void AppendItems(std::string& line, std::string_view text, ItemUnit unit) {
    bool first = true;
    ForEachCharacter(text, unit, [&](std::string_view character) {
        if (!first)
            line += ',';
        first = false;
        line += '\'';
        AppendWritten<escape>(line, character, unit);
        line += '\'';
    });
}

// Text that is no array: byte by byte, but for the line in ASCII.
ItemUnit Unescaped(ItemUnit unit) {
    return unit == ItemUnit::AsciiEscapes ? unit : ItemUnit::Byte;
}

template <Escape escape>
void AppendEscaped(std::string& line, std::string_view text, ItemUnit unit) {
    ForEachCharacter(text, Unescaped(unit), [&](std::string_view character) {
        AppendWritten<escape>(line, character, unit);
    });
}

// An empty string with room for `size` bytes, the size checked before anything is allocated.
std::string WithRoomFor(std::size_t size) {
    std::string text;
    if (size > text.max_size())
        ThrowTooLong();
    text.reserve(size);
    return text;
}

} // namespace

std::string CharArrayItems(std::string_view text, ItemUnit unit) {
    std::string items = WithRoomFor(ItemsSize(Measure<ScriptEscape>(text, unit)));
    AppendItems<ScriptEscape>(items, text, unit);
    return items;
}

std::string BuildLinkCode(std::string_view realAddress, std::string_view fakeAddress,
                          std::string_view linkText, ItemUnit unit) {
    const std::string_view real = TrimmedText(realAddress);
    const std::string_view fake = TrimmedText(fakeAddress);
    const std::string_view text = TrimmedText(linkText);

    std::string line = WithRoomFor(LineSize(
        fixedPiecesSize, Measure<ScriptInAttributeEscape>(real, unit),
        Measure<AttributeEscape>(fake, Unescaped(unit)), Measure<ScriptEscape>(text, unit)));
    line += pieceOpenAnchor;
    AppendItems<ScriptInAttributeEscape>(line, real, unit);
    line += pieceMouseOverScript;
    line += pieceHrefOpen;
    AppendEscaped<AttributeEscape>(line, fake, unit);
    line += pieceHrefCloseScriptOpen;
    AppendItems<ScriptEscape>(line, text, unit);
    line += pieceArrayClose;
    line += pieceWriteLoop;
    return line;
}

std::string BuildTextCode(std::string_view text) {
    RequireUtf8(text, "text");
    std::string items;
    ForEachCharacter(text, ItemUnit::Utf8Character, [&](std::string_view character) {
        if (!items.empty())
            items += ',';
        // Written as markup, one item at a time: the two characters that would start markup
        // go as their references.
        const std::string_view reference =
            character == "&" || character == "<" ? MarkupReference(character.front()) : "";
        items += reference.empty() ? CharArrayItems(character, ItemUnit::Utf8Character)
                                   : "'" + std::string(reference) + "'";
    });
    std::string line = "<SCRIPT>text = new Array(";
    line += items;
    line += pieceArrayClose;
    line += pieceWriteLoop.substr(0, pieceWriteLoop.size() - std::string_view("</A>").size());
    return line;
}
