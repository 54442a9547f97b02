// Searching a text for a few bytes at once, for the byte scans of every layer.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The next place of any of a few marker bytes in `bytes`, asked from offsets that never go
// back: each marker's next place is kept, so that the bytes are searched once for each marker
// (with memchr) however often the search is asked, where find_first_of looks every byte up in
// the markers.
class MarkerSearch {
public:
    MarkerSearch(std::string_view bytes, std::string_view markers); // at most four markers
    // The first place from `from` on that holds a marker, or npos.
    std::size_t From(std::size_t from);

private:
    std::string_view bytes_;
    std::string_view markers_;
    std::array<std::size_t, 4> next_{}; // of each marker, from the last `from` on
};
