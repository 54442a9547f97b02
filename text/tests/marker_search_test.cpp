#include "text/marker_search.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The marker search goes from marker to marker as find_first_of goes from byte to byte,
// whichever marker comes first, wherever the search is asked from.
TEST(MarkerSearch, FindsWhatFindFirstOfFinds) {
    const struct {
        std::string_view bytes, markers;
    } cases[] = {
        {"a&b%c&&%%d", "&%"}, {"%%%%&", "&%"},          {"no marker here", "&%"}, {"", "&%"},
        {"\\x\\", "\\"},      {"'a' \"b\" 'c'", "'\""}, {"@\x1b\\z", "@\\\x1b"},  {"&", "&%"},
        {"abc%", "&%"},
    };
    for (const auto& [bytes, markers] : cases) {
        for (std::size_t step = 1; step <= 3; ++step) {
            MarkerSearch search(bytes, markers);
            for (std::size_t from = 0; from <= bytes.size() + 1; from += step) {
                EXPECT_EQ(search.From(from), bytes.find_first_of(markers, from))
                    << bytes << " from " << from;
                EXPECT_EQ(search.From(from), bytes.find_first_of(markers, from)) << "again";
            }
        }
    }
}

} // namespace
