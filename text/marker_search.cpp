/*
 * Remembers each marker's next place between calls and answers with the smallest, npos being the
 * largest value.
 */
#include "text/marker_search.h"

#include <algorithm>

MarkerSearch::MarkerSearch(std::string_view bytes, std::string_view markers)
    : bytes_(bytes), markers_(markers.substr(0, 4)) {
    for (std::size_t k = 0; k < markers_.size(); ++k)
        next_[k] = bytes_.find(markers_[k]);
}

std::size_t MarkerSearch::From(std::size_t from) {
    std::size_t first = std::string_view::npos;
    for (std::size_t k = 0; k < markers_.size(); ++k) {
        // A kept place at or after `from` still holds, and a marker not found once is not searched
        // for again.
        if (next_[k] != std::string_view::npos && next_[k] < from)
            next_[k] = bytes_.find(markers_[k], from);
        first = std::min(first, next_[k]);
    }
    return first;
}
