// The line's size arithmetic with a 32-bit size type, as the 32-bit program runs it, and
// with this machine's own: sizes that wrap must throw, never come out small.
#include "linkcode/sizes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

using Size32 = std::uint32_t;
using Measure32 = TextMeasure<Size32>;

constexpr Size32 max32 = std::numeric_limits<Size32>::max();
constexpr Size32 fixedPieces = 206;

struct SizeCase {
    const char* name;
    Measure32 real, fake, text;
    std::optional<Size32> size; // nothing where the size cannot be represented
};

class LineSize32Test : public testing::TestWithParam<SizeCase> {};

TEST_P(LineSize32Test, IsExactOrThrowsLengthError) {
    const SizeCase& c = GetParam();
    if (c.size) {
        EXPECT_EQ(LineSize(fixedPieces, c.real, c.fake, c.text), *c.size);
    } else {
        EXPECT_THROW(LineSize(fixedPieces, c.real, c.fake, c.text), std::length_error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSize32Test,
    testing::Values(
        SizeCase{"Empty", {}, {}, {}, fixedPieces},
        // "abc", "fake@x", "hello".
        SizeCase{"Small", {3, 3, 0}, {6, 6, 0}, {5, 5, 0}, fixedPieces + 11 + 6 + 19},
        // "例え" as two items of three bytes each.
        SizeCase{"Utf8Items", {}, {}, {6, 2, 0}, fixedPieces + 11},
        // A real address of 477,218,589 double quotes, each item '&quot;', 9 bytes: the
        // unchecked sum came to a few hundred bytes and the writes ran past them.
        SizeCase{
            "QuotesInTheRealAddress", {477218589, 477218589, 5 * 477218589u}, {}, {}, std::nullopt},
        SizeCase{"LargestLine", {}, {}, {1073741772, 1073741772, 2}, max32},
        SizeCase{"OneByteMore", {}, {}, {1073741772, 1073741772, 3}, std::nullopt},
        SizeCase{"QuotesAndCommasWrap", {}, {}, {0x55555556, 0x55555556, 0}, std::nullopt},
        SizeCase{"ItemsAndGrowthWrap", {2000000000, 700000000, 300000000}, {}, {}, std::nullopt},
        SizeCase{"EscapedFakeWraps", {}, {4294967200u, 4294967200u, 96}, {}, std::nullopt},
        SizeCase{"PiecesTogetherWrap", {}, {4294967000u, 4294967000u, 100}, {}, std::nullopt},
        SizeCase{"ThreePiecesTogetherWrap",
                 {1000000000, 1000000000, 0},
                 {1500000000, 1, 0},
                 {1000000000, 1000000000, 0},
                 std::nullopt}),
    [](const testing::TestParamInfo<SizeCase>& item) { return item.param.name; });

TEST(CheckedSize, Narrows64BitGrowthOnlyWhereItFits) {
    EXPECT_EQ(CheckedSize<Size32>(max32), max32);
    EXPECT_THROW(CheckedSize<Size32>(std::uint64_t{max32} + 1), std::length_error);
}

TEST(LineSize, ChecksThisMachinesSizeTypeToo) {
    constexpr std::size_t quarter = std::numeric_limits<std::size_t>::max() / 4 + 1;
    const TextMeasure<std::size_t> text{quarter, quarter, 0};
    EXPECT_THROW(LineSize<std::size_t>(fixedPieces, {}, {}, text), std::length_error);
}

TEST(LineSize, SaysWhatWentWrong) {
    try {
        LineSize<Size32>(fixedPieces, {}, {}, {1073741772, 1073741772, 3});
        FAIL() << "no exception";
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(),
                     "link code too long: its size exceeds what this system can address");
    }
}

} // namespace
