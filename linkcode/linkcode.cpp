#include "linkcode.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

constexpr std::string_view pieceOpenAnchor = "<A onmouseover=\"email = new Array(";
constexpr std::string_view pieceMouseOverScript =
    ");this.href='mailto:';for(i=0;i<email.length;i++){this.href+=email[i]}\"";
constexpr std::string_view pieceHrefOpen = " href=\"";
constexpr std::string_view pieceHrefCloseScriptOpen = "\"><SCRIPT>text = new Array(";
constexpr std::string_view pieceArrayClose = ");";
constexpr std::string_view pieceWriteLoop =
    "for(i=0;i<text.length;i++) {document.write(text[i])}</SCRIPT></A>";

// Only this comparison counts as blank: code 127 and every byte from 128 up stay.
constexpr bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && IsTrimmed(text[first]))
        ++first;
    std::size_t end = text.size();
    while (end > first && IsTrimmed(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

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
constexpr std::string_view AttributeEscape(char c) {
    switch (c) {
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

// The escapes as lookup tables: the loops below run over every byte of inputs that may
// be many megabytes long, and a table keeps the common unescaped byte to one load.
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

constexpr EscapeTable scriptItem(ScriptEscape);
constexpr EscapeTable attributeItem(ScriptInAttributeEscape);
constexpr EscapeTable attributeText(AttributeEscape);

std::size_t ItemsSize(std::string_view text, const EscapeTable& escapes) {
    if (text.empty())
        return 0;
    std::size_t size = 4 * text.size() - 1;
    for (char c : text) {
        const std::size_t escaped = escapes[c].size();
        if (escaped != 0)
            size += escaped - 1;
    }
    return size;
}

std::size_t EscapedSize(std::string_view text, const EscapeTable& escapes) {
    std::size_t size = text.size();
    for (char c : text) {
        const std::size_t escaped = escapes[c].size();
        if (escaped != 0)
            size += escaped - 1;
    }
    return size;
}

// Writes into a buffer already sized for everything it will receive.
class Cursor {
public:
    explicit Cursor(char* start) : at_(start) {}
    void Put(char c) { *at_++ = c; }
    void Put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void Back() { --at_; }

    // Each item followed by a comma, then the last comma taken back, so the loop
    // has no branch for the separator; the caller leaves room for that one comma.
    void PutItems(std::string_view text, const EscapeTable& escapes) {
        for (char c : text) {
            const std::string_view escaped = escapes[c];
            if (escaped.empty()) {
                at_[0] = '\'';
                at_[1] = c;
                at_[2] = '\'';
                at_[3] = ',';
                at_ += 4;
            } else {
                Put('\'');
                Put(escaped);
                Put('\'');
                Put(',');
            }
        }
        if (!text.empty())
            Back();
    }

    void PutEscaped(std::string_view text, const EscapeTable& escapes) {
        for (char c : text) {
            const std::string_view escaped = escapes[c];
            if (escaped.empty())
                Put(c);
            else
                Put(escaped);
        }
    }

private:
    char* at_;
};

} // namespace

std::string CharArrayItems(std::string_view text) {
    const std::size_t size = ItemsSize(text, scriptItem);
    std::string items(size + 1, '\0'); // room for the comma taken back
    Cursor cursor(items.data());
    cursor.PutItems(text, scriptItem);
    items.resize(size);
    return items;
}

std::string BuildLinkCode(std::string_view realAddress, std::string_view fakeAddress,
                          std::string_view linkText) {
    const std::string_view real = Trim(realAddress);
    const std::string_view fake = Trim(fakeAddress);
    const std::string_view text = Trim(linkText);

    std::string line(pieceOpenAnchor.size() + ItemsSize(real, attributeItem) +
                         pieceMouseOverScript.size() + pieceHrefOpen.size() +
                         EscapedSize(fake, attributeText) + pieceHrefCloseScriptOpen.size() +
                         ItemsSize(text, scriptItem) + pieceArrayClose.size() +
                         pieceWriteLoop.size(),
                     '\0');
    Cursor cursor(line.data());
    cursor.Put(pieceOpenAnchor);
    cursor.PutItems(real, attributeItem);
    cursor.Put(pieceMouseOverScript);
    cursor.Put(pieceHrefOpen);
    cursor.PutEscaped(fake, attributeText);
    cursor.Put(pieceHrefCloseScriptOpen);
    cursor.PutItems(text, scriptItem);
    cursor.Put(pieceArrayClose);
    cursor.Put(pieceWriteLoop);
    return line;
}
