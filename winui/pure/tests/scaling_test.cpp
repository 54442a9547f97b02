/*
 * Compares the scaling functions with figures worked out beforehand: whole bounds, font heights,
 * single lengths and then values at the ends of int's range. The bounds are designed for a height
 * of 16 throughout, and only the measured height varies.
 */
#include "winui/pure/Scaling.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

// The form is left,top widthxheight, for example 8,48 281x24.
std::ostream& operator<<(std::ostream& out, const TBounds& b) {
    return out << b.left << ',' << b.top << ' ' << b.width << 'x' << b.height;
}

struct BoundsCase {
    TBounds stored;
    int measured;
    TBounds scaled;
};

// Describes a case by its input alone.
std::ostream& operator<<(std::ostream& out, const BoundsCase& c) {
    return out << c.stored << " at " << c.measured;
}

class ScaledBoundsTest : public testing::TestWithParam<BoundsCase> {};

// Take {8, 301, 99, 33} at 13: the top becomes 244.56, so 245, and the bottom 334 becomes 271.375,
// so 271. The height is therefore 26, where 33 scaled alone would give 27.
TEST_P(ScaledBoundsTest, ScalesEachEdgeAndRoundsToTheNearestPixel) {
    EXPECT_EQ(ScaledBounds(GetParam().stored, GetParam().measured, 16), GetParam().scaled);
}

// Controls of the main window's stored layout; the edges are scaled, not the sizes, so a
// width follows from two rounded edges.
INSTANTIATE_TEST_SUITE_P(MainWindowControls, ScaledBoundsTest,
                         testing::Values(BoundsCase{{8, 48, 281, 24}, 16, {8, 48, 281, 24}},
                                         BoundsCase{{8, 301, 99, 33}, 16, {8, 301, 99, 33}},
                                         BoundsCase{{8, 48, 281, 24}, 13, {7, 39, 228, 20}},
                                         BoundsCase{{8, 301, 99, 33}, 13, {7, 245, 80, 26}},
                                         BoundsCase{{368, 304, 161, 33}, 13, {299, 247, 131, 27}},
                                         BoundsCase{{8, 48, 281, 24}, 19, {10, 57, 333, 29}},
                                         BoundsCase{{8, 301, 99, 33}, 19, {10, 357, 117, 40}},
                                         BoundsCase{{368, 304, 161, 33}, 19, {437, 361, 191, 39}},
                                         BoundsCase{{0, 0, 538, 16}, 19, {0, 0, 639, 19}}));

// The exact values are -10.4, -13, -15.6 and -20.8; the sign is kept.
TEST(ScaledFontHeight, FollowsTheDensityRoundedToTheNearestPixel) {
    EXPECT_EQ(ScaledFontHeight(-13, 96, 120), -10);
    EXPECT_EQ(ScaledFontHeight(-13, 120, 120), -13);
    EXPECT_EQ(ScaledFontHeight(-13, 144, 120), -16);
    EXPECT_EQ(ScaledFontHeight(-13, 192, 120), -21);
}

TEST(ScaledLength, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(ScaledLength(8, 13, 16), 7);     // 6.5
    EXPECT_EQ(ScaledLength(-13, 13, 16), -11); // -10.5625
    EXPECT_EQ(ScaledLength(-13, 19, 16), -15); // -15.4375
    EXPECT_EQ(ScaledLength(72, 19, 16), 86);   // 85.5
}

// Bounds and heights from a damaged description: results beyond int's range stop at its ends
// instead of wrapping, the sum of an edge and a size included.
TEST(Scaling, HoldsResultsBeyondIntsRangeAtItsEnds) {
    EXPECT_EQ(ScaledFontHeight(INT_MIN, 192, 96), INT_MIN);
    EXPECT_EQ(ScaledFontHeight(INT_MAX, 192, 96), INT_MAX);
    // The product of two largest ints still fits 64 bits; only the result has to be held.
    EXPECT_EQ(ScaledLength(INT_MAX, INT_MAX, 1), INT_MAX);
    EXPECT_EQ(ScaledLength(INT_MIN, INT_MAX, 1), INT_MIN);
    // The left edge becomes 1744830463. The right edge passes the range and is held at INT_MAX,
    // and the width is the difference, 402653184.
    EXPECT_EQ(ScaledBounds({INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 13, 16),
              (TBounds{1744830463, 1744830463, 402653184, 402653184}));
    // The left edge is held at INT_MIN. The right edge is INT_MIN + INT_MAX = -1, doubled to -2,
    // which leaves a width of 2147483646.
    EXPECT_EQ(ScaledBounds({INT_MIN, 0, INT_MAX, 10}, 32, 16),
              (TBounds{INT_MIN, 0, 2147483646, 20}));
    EXPECT_EQ(ScaledBounds({0, 0, INT_MAX, INT_MAX}, 19, 16), (TBounds{0, 0, INT_MAX, INT_MAX}));
}

} // namespace
