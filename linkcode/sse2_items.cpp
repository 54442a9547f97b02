// A link text may run to megabytes, nearly all of it characters that stand for themselves.
// 16-byte vector instructions find the few that do not, and write the plain items 16 at a
// time; the generator's plain loops write whatever is left.
#include "sse2_items.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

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

// Plain items are written 64 bytes at a time.
static_assert(slack >= 4 * vectorWidth, "too little slack for a block of plain items");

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

// Writes the plain items of the 16 characters from `chars` on, of which the first `count`
// count: each character interleaved with quotes, then each quote-character pair with a
// quote-comma pair.
char* PutPlainItems(char* at, const char* chars, std::size_t count) {
    const __m128i text = Load16(chars);
    const __m128i quotes = _mm_set1_epi8('\'');
    const __m128i quoteCommas = _mm_set1_epi16('\'' | ',' << 8);
    const __m128i low = _mm_unpacklo_epi8(quotes, text);
    const __m128i high = _mm_unpackhi_epi8(quotes, text);
    const __m128i items[] = {
        _mm_unpacklo_epi16(low, quoteCommas), _mm_unpackhi_epi16(low, quoteCommas),
        _mm_unpacklo_epi16(high, quoteCommas), _mm_unpackhi_epi16(high, quoteCommas)};
    for (std::size_t i = 0; i < 4; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + sizeof(__m128i) * i), items[i]);
    return at + 4 * count;
}

// Writes the items of the first `count` of the 16 characters from `block` on. The plain
// items after a special character come from the 16 characters after it, which may reach
// into the next block.
char* PutBlockItems(char* at, const char* block, std::size_t count) {
    std::size_t start = 0;
    const unsigned counted = (1u << count) - 1;
    for (unsigned bits = ScriptSpecialBits(block) & counted; bits != 0; bits &= bits - 1) {
        const std::size_t special = LowestBit(bits);
        at = PutPlainItems(at, block + start, special - start);
        at = PutItem(at, block[special], scriptItem);
        start = special + 1;
    }
    return PutPlainItems(at, block + start, count - start);
}

} // namespace

std::size_t AddSse2ScriptGrowth(std::string_view text, Growth& growth) {
    // Byte sums of each block into the two 64-bit halves of `sums`: no branch per block.
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    std::size_t taken = 0;
    for (; text.size() - taken >= vectorWidth; taken += vectorWidth)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(ScriptGrowths(text.data() + taken), zero));
    alignas(16) std::uint64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), sums);
    growth += halves[0] + halves[1];
    return taken;
}

std::size_t PutSse2ScriptItems(std::string_view text, ItemUnit unit, char*& at) {
    // Two blocks left at least, for the plain items read past a block's end. The items go
    // through a local pointer: stores of chars may alias `at`, which would be reloaded.
    std::size_t taken = 0;
    char* out = at;
    while (text.size() - taken >= 2 * vectorWidth) {
        const char* const block = text.data() + taken;
        const unsigned high = unit == ItemUnit::Byte ? 0 : HighBits(block);
        const std::size_t count = high == 0 ? vectorWidth : LowestBit(high);
        out = PutBlockItems(out, block, count);
        taken += count;
        if (high != 0)
            break;
    }
    at = out;
    return taken;
}
#endif
