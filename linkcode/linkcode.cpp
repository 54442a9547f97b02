#include "linkcode.h"

#include "sizes.h"
#include "text_checks.h"
#include "utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The fake address's escapes as a lookup table: the loops below run over every byte of
// inputs that may be many megabytes long, and a table keeps each byte to one load.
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

constexpr ItemTable scriptItem(ScriptEscape);
constexpr ItemTable attributeItem(ScriptInAttributeEscape);
constexpr EscapeTable attributeText(AttributeEscape);

// Items and blocks of items are written whole even where fewer bytes count. What runs
// over is overwritten by what comes next, and the buffers end in this much spare room for
// the last of it.
constexpr std::size_t slack = 64;

// Growth is summed in 64 bits, where it cannot wrap: each byte adds at most 5, and no text
// in any address space comes near 2^61 bytes. Only the conversion to size_t is checked.
using Growth = std::uint64_t;

// How many bytes the items of the text take beyond four per byte.
Growth ItemsGrowth(std::string_view text, const ItemTable& items) {
    Growth growth = 0;
    for (char c : text)
        growth += items[c].size - 4;
    return growth;
}

// How many bytes the character at the start of `text` takes as one item of `unit`.
std::size_t ItemLength(std::string_view text, ItemUnit unit) {
    if (unit == ItemUnit::Byte)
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

#if defined(__SSE2__)
// A link text may run to megabytes, nearly all of it characters that stand for themselves.
// 16-byte vector instructions find the few that do not, and write the plain items 16 at a
// time.
constexpr std::size_t vectorWidth = 16;

// The characters whose script items are longer than four bytes.
constexpr std::array<char, 5> scriptSpecials = {'\'', '\\', '\n', '\r', '\0'};

constexpr bool ListsExactlyTheScriptSpecials() {
    for (std::size_t b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        bool listed = false;
        for (char special : scriptSpecials)
            listed = listed || special == c;
        if (listed != (scriptItem[c].size != 4))
            return false;
    }
    return true;
}
static_assert(ListsExactlyTheScriptSpecials(), "scriptSpecials out of step with ScriptEscape");

__m128i Load16(const char* chars) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
}

// For each of the 16 characters from `chars` on, how many bytes its item takes beyond four.
__m128i ScriptGrowths(const char* chars) {
    const __m128i text = Load16(chars);
    __m128i growths = _mm_setzero_si128();
    for (char c : scriptSpecials) {
        const __m128i growth = _mm_set1_epi8(static_cast<char>(scriptItem[c].size - 4));
        growths =
            _mm_or_si128(growths, _mm_and_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8(c)), growth));
    }
    return growths;
}

// Bit i is set where the i-th of the 16 characters from `chars` on is special.
unsigned ScriptSpecialBits(const char* chars) {
    const __m128i text = Load16(chars);
    __m128i special = _mm_setzero_si128();
    for (char c : scriptSpecials)
        special = _mm_or_si128(special, _mm_cmpeq_epi8(text, _mm_set1_epi8(c)));
    return static_cast<unsigned>(_mm_movemask_epi8(special));
}

// Bit i is set where the i-th of the 16 characters from `chars` on is 128 or more.
unsigned HighBits(const char* chars) {
    return static_cast<unsigned>(_mm_movemask_epi8(Load16(chars)));
}

std::size_t LowestBit(unsigned bits) {
    return static_cast<std::size_t>(__builtin_ctz(bits));
}
#endif

Growth ScriptItemsGrowth(std::string_view text) {
    Growth growth = 0;
#if defined(__SSE2__)
    // Byte sums of each block into the two 64-bit halves of `sums`: no branch per block.
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; text.size() >= vectorWidth; text.remove_prefix(vectorWidth))
        sums = _mm_add_epi64(sums, _mm_sad_epu8(ScriptGrowths(text.data()), zero));
    alignas(16) std::uint64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), sums);
    growth = halves[0] + halves[1];
#endif
    return growth + ItemsGrowth(text, scriptItem);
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
        PutEachItem(text, items, unit);
        TakeBackLastComma(text);
    }

    void PutScriptItems(std::string_view text, ItemUnit unit) {
        std::string_view rest = text;
#if defined(__SSE2__)
        // The plain items after a special character come from the 16 characters after
        // it, which may reach into the next block: hence two blocks left at least. With
        // UTF-8 the block ends before its first byte from 128 up, whose character goes
        // the plain way.
        while (rest.size() >= 2 * vectorWidth) {
            const unsigned high = unit == ItemUnit::Byte ? 0 : HighBits(rest.data());
            const std::size_t count = high == 0 ? vectorWidth : LowestBit(high);
            PutBlockItems(rest.data(), count);
            rest.remove_prefix(count);
            if (high != 0)
                rest.remove_prefix(PutItemOf(rest, scriptItem, unit));
        }
#endif
        PutEachItem(rest, scriptItem, unit);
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
    void PutItem(char c, const ItemTable& items) {
        const Item& item = items[c];
        std::memcpy(at_, item.bytes.data(), item.bytes.size());
        at_ += item.size;
    }

    // Writes the item of the character at the start of `rest`; returns its length.
    std::size_t PutItemOf(std::string_view rest, const ItemTable& items, ItemUnit unit) {
        const std::size_t length = ItemLength(rest, unit);
        if (length == 1) {
            PutItem(rest.front(), items);
        } else {
            Put('\'');
            Put(rest.substr(0, length));
            Put("',");
        }
        return length;
    }

    void PutEachItem(std::string_view text, const ItemTable& items, ItemUnit unit) {
        if (unit == ItemUnit::Byte) {
            for (char c : text)
                PutItem(c, items);
            return;
        }
        while (!text.empty())
            text.remove_prefix(PutItemOf(text, items, unit));
    }

#if defined(__SSE2__)
    // Writes the items of the first `count` of the 16 characters from `block` on.
    void PutBlockItems(const char* block, std::size_t count) {
        std::size_t start = 0;
        const unsigned counted = (1u << count) - 1;
        for (unsigned bits = ScriptSpecialBits(block) & counted; bits != 0; bits &= bits - 1) {
            const std::size_t special = LowestBit(bits);
            PutPlainItems(block + start, special - start);
            PutItem(block[special], scriptItem);
            start = special + 1;
        }
        PutPlainItems(block + start, count - start);
    }

    // Writes the plain items of the 16 characters from `chars` on, of which the first
    // `count` count: each character interleaved with quotes, then each quote-character
    // pair with a quote-comma pair.
    void PutPlainItems(const char* chars, std::size_t count) {
        const __m128i text = Load16(chars);
        const __m128i quotes = _mm_set1_epi8('\'');
        const __m128i quoteCommas = _mm_set1_epi16('\'' | ',' << 8);
        const __m128i low = _mm_unpacklo_epi8(quotes, text);
        const __m128i high = _mm_unpackhi_epi8(quotes, text);
        const __m128i items[] = {
            _mm_unpacklo_epi16(low, quoteCommas), _mm_unpackhi_epi16(low, quoteCommas),
            _mm_unpacklo_epi16(high, quoteCommas), _mm_unpackhi_epi16(high, quoteCommas)};
        for (std::size_t i = 0; i < 4; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at_ + sizeof(__m128i) * i), items[i]);
        at_ += 4 * count;
    }
#endif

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
