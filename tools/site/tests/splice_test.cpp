/*
 * Pins down how half-open byte ranges are replaced, and which range lists throw.
 */
#include "site/rewrite/splice.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Splice, ReplacesOnlyTheRanges) {
    // Bytes 1-2 become "ab", the empty range 3-3 inserts "+" before the 3, and 5-8 vanish, leaving
    // "34" and "9".
    EXPECT_EQ(Splice("0123456789", {{1, 3, "ab"}, {3, 3, "+"}, {5, 9, ""}}), "0ab+349");
    EXPECT_EQ(Splice("abc", {}), "abc");
    EXPECT_EQ(Splice(std::string_view("\0\r\n\xFF", 4), {{1, 3, "x"}}), std::string("\0x\xFF", 3));
}

TEST(Splice, RefusesRangesOutOfOrderOrOutside) {
    EXPECT_THROW(Splice("abcdef", {{2, 4, "x"}, {3, 5, "y"}}), std::invalid_argument);
    EXPECT_THROW(Splice("abc", {{2, 4, "x"}}), std::invalid_argument);
    EXPECT_THROW(Splice("abc", {{2, 1, "x"}}), std::invalid_argument);
}
