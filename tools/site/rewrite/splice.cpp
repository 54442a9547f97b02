/*
 * Replaces ranges of a buffer in two passes: the first checks the list and adds up the final
 * length, the second builds the result.
 */
#include "site/rewrite/splice.h"

#include <stdexcept>

std::string Splice(std::string_view original, const std::vector<Replacement>& replacements) {
    std::size_t size = original.size();
    std::size_t kept = 0;
    for (const Replacement& r : replacements) {
        if (r.begin < kept || r.end < r.begin || r.end > original.size())
            throw std::invalid_argument("splice ranges out of order or outside the buffer");
        // This cannot wrap: checked ranges are disjoint, so together they remove at most the
        // original's length.
        size = size - (r.end - r.begin) + r.text.size();
        kept = r.end;
    }
    std::string result;
    result.reserve(size);
    kept = 0;
    for (const Replacement& r : replacements) {
        result.append(original.substr(kept, r.begin - kept));
        result += r.text;
        kept = r.end;
    }
    result.append(original.substr(kept));
    return result;
}
