// The size arithmetic of the link code, checked: every sum and product throws
// std::length_error where its result does not fit, before anything is allocated. The 32-bit
// program's size_t wraps at 4 GiB, within reach of a text pasted into a box; a template
// over the size type lets the tests run the 32-bit arithmetic on any machine.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>

[[noreturn]] inline void ThrowTooLong() {
    throw std::length_error("link code too long: its size exceeds what this system can address");
}

template <typename Size> Size CheckedSum(Size a, Size b) {
    if (b > std::numeric_limits<Size>::max() - a)
        ThrowTooLong();
    return static_cast<Size>(a + b);
}

template <typename Size> Size CheckedProduct(Size a, Size b) {
    if (a != 0 && b > std::numeric_limits<Size>::max() / a)
        ThrowTooLong();
    return static_cast<Size>(a * b);
}

template <typename Size> Size CheckedSize(std::uint64_t value) {
    if (value > std::numeric_limits<Size>::max())
        ThrowTooLong();
    return static_cast<Size>(value);
}

// How a text measures in the line: its bytes, the items or escapes they make, and the
// bytes that escapes add beyond one per character.
template <typename Size> struct TextMeasure {
    Size bytes = 0;
    Size items = 0;
    Size growth = 0;
};

// Each item is its bytes between two quotes, with a comma after all but the last. The
// missing comma comes off first, so that a line of exactly the largest size still counts.
template <typename Size> Size ItemsSize(const TextMeasure<Size>& text) {
    if (text.items == 0)
        return 0;
    const Size quotesAndCommas = CheckedProduct<Size>(3, text.items);
    return CheckedSum(CheckedSum(static_cast<Size>(text.bytes - 1), quotesAndCommas), text.growth);
}

template <typename Size> Size EscapedSize(const TextMeasure<Size>& text) {
    return CheckedSum(text.bytes, text.growth);
}

// The whole line: its fixed pieces, the real address's items, the escaped fake address and
// the link text's items.
template <typename Size>
Size LineSize(Size fixedPieces, const TextMeasure<Size>& real, const TextMeasure<Size>& fake,
              const TextMeasure<Size>& text) {
    return CheckedSum(CheckedSum(CheckedSum(fixedPieces, ItemsSize(real)), EscapedSize(fake)),
                      ItemsSize(text));
}
