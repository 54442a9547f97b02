#include "linkcode.h"
#include "items.h"
#include "sizes.h"
#include "sse2_items.h"
#include "text_checks.h"
#include "utf8.h"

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
constexpr std::size_t fixedPiecesSize = pieceOpenAnchor.size() + pieceMouseOverScript.size() +
                                        pieceHrefOpen.size() + pieceHrefCloseScriptOpen.size() +
                                        pieceArrayClose.size() + pieceWriteLoop.size();

// How many bytes the character at the start of `text` takes as one item of `unit`.
std::size_t ItemLength(std::string_view text, ItemUnit unit) {
    if (unit == ItemUnit::Byte || static_cast<unsigned char>(text.front()) < 0x80)
        return 1;
    const std::size_t length = Utf8SequenceLength(text);
    return length == 0 ? 1 : length;
}

std::size_t ItemsCount(std::string_view text, ItemUnit unit) {
    if (unit == ItemUnit::Byte)
        return text.size();
    std::size_t count = 0;
    for (; !text.empty(); text.remove_prefix(ItemLength(text, unit)))
        ++count;
    return count;
}

// How many bytes the items of the text take beyond four per byte. A multi-byte character
// is one item all the same: its bytes stand for themselves and none is escaped.
Growth ItemsGrowth(std::string_view text, const ItemTable& items) {
    Growth growth = 0;
    for (char c : text)
        growth += items[c].size - 4;
    return growth;
}

Growth ScriptItemsGrowth(std::string_view text) {
    Growth growth = 0;
    text.remove_prefix(AddSse2ScriptGrowth(text, growth));
    return growth + ItemsGrowth(text, scriptItem);
}

TextMeasure<std::size_t> ItemsMeasure(std::string_view text, Growth growth, ItemUnit unit) {
    return {text.size(), ItemsCount(text, unit), CheckedSize<std::size_t>(growth)};
}

TextMeasure<std::size_t> EscapedMeasure(std::string_view text, const EscapeTable& escapes) {
    Growth growth = 0;
    for (char c : text) {
        const std::size_t escaped = escapes[c].size();
        if (escaped != 0)
            growth += escaped - 1;
    }
    return {text.size(), text.size(), CheckedSize<std::size_t>(growth)};
}

// A buffer for `size` bytes and the slack after them.
std::string Buffer(std::size_t size) {
    const std::size_t buffer = CheckedSum(size, slack);
    if (buffer > std::string().max_size())
        ThrowTooLong();
    return std::string(buffer, '\0');
}

// Writes into a buffer sized for everything it will receive, plus the slack.
class Cursor {
public:
    explicit Cursor(char* start) : at_(start) {}
    void Put(char c) { *at_++ = c; }
    void Put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    // Each item followed by a comma, then the last comma taken back, so the loops have
    // no branch for the separator.
    void PutItems(std::string_view text, const ItemTable& items, ItemUnit unit) {
        for (std::string_view rest = text; !rest.empty();)
            rest.remove_prefix(PutItemOf(rest, items, unit));
        TakeBackLastComma(text);
    }

    // The link text's items, where the SSE2 path takes what runs it can.
    void PutScriptItems(std::string_view text, ItemUnit unit) {
        for (std::string_view rest = text; !rest.empty();) {
            rest.remove_prefix(PutSse2ScriptItems(rest, unit, at_));
            if (!rest.empty())
                rest.remove_prefix(PutItemOf(rest, scriptItem, unit));
        }
        TakeBackLastComma(text);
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
    // Writes the item of the character at the start of `rest`; returns its length.
    std::size_t PutItemOf(std::string_view rest, const ItemTable& items, ItemUnit unit) {
        const std::size_t length = ItemLength(rest, unit);
        if (length == 1) {
            at_ = PutItem(at_, rest.front(), items);
        } else {
            Put('\'');
            Put(rest.substr(0, length));
            Put("',");
        }
        return length;
    }

    void TakeBackLastComma(std::string_view text) {
        if (!text.empty())
            --at_;
    }

    char* at_;
};

} // namespace

std::string CharArrayItems(std::string_view text, ItemUnit unit) {
    const std::size_t size = ItemsSize(ItemsMeasure(text, ScriptItemsGrowth(text), unit));
    std::string items = Buffer(size);
    Cursor cursor(items.data());
    cursor.PutScriptItems(text, unit);
    items.resize(size);
    return items;
}

std::string BuildLinkCode(std::string_view realAddress, std::string_view fakeAddress,
                          std::string_view linkText, ItemUnit unit) {
    const std::string_view real = TrimmedText(realAddress);
    const std::string_view fake = TrimmedText(fakeAddress);
    const std::string_view text = TrimmedText(linkText);

    const std::size_t size = LineSize(
        fixedPiecesSize, ItemsMeasure(real, ItemsGrowth(real, attributeItem), unit),
        EscapedMeasure(fake, attributeText), ItemsMeasure(text, ScriptItemsGrowth(text), unit));
    std::string line = Buffer(size);
    Cursor cursor(line.data());
    cursor.Put(pieceOpenAnchor);
    cursor.PutItems(real, attributeItem, unit);
    cursor.Put(pieceMouseOverScript);
    cursor.Put(pieceHrefOpen);
    cursor.PutEscaped(fake, attributeText);
    cursor.Put(pieceHrefCloseScriptOpen);
    cursor.PutScriptItems(text, unit);
    cursor.Put(pieceArrayClose);
    cursor.Put(pieceWriteLoop);
    line.resize(size);
    return line;
}
