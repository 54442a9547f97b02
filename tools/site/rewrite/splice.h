// Replacing ranges of a buffer while every byte outside them stays as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Replacement {
    std::size_t begin = 0; // [begin, end) of the original
    std::size_t end = 0;
    std::string text;
};

// The original with each range replaced by its text. The ranges must lie inside the original,
// in increasing order and without overlap; otherwise std::invalid_argument.
std::string Splice(std::string_view original, const std::vector<Replacement>& replacements);
