#include "text_checks.h"

#include "utf8.h"

#include <stdexcept>

std::size_t FirstInvalidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

void RequireUtf8(std::string_view text, std::string_view what) {
    const std::size_t at = FirstInvalidUtf8(text);
    if (at != std::string_view::npos)
        throw std::invalid_argument("the " + std::string(what) + " is not valid UTF-8 (byte " +
                                    std::to_string(at + 1) + ")");
}

std::string_view TrimmedText(std::string_view text) {
    // Only this comparison counts as blank: code 127 and every byte from 128 up stay.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    std::size_t end = text.size();
    while (end > first && blank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}
