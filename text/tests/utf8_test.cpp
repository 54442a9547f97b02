#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;

struct Utf8Case {
    std::string text;
    std::size_t firstInvalid;
};

constexpr std::size_t valid = std::string::npos;

class FirstInvalidUtf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(FirstInvalidUtf8Test, FindsTheFirstIllFormedByte) {
    EXPECT_EQ(FirstInvalidUtf8(GetParam().text), GetParam().firstInvalid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstInvalidUtf8Test,
    testing::Values(Utf8Case{"", valid}, Utf8Case{"a\0b"s, valid},
                    Utf8Case{"\xc3\xa9\xe2\x80\xa8\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", valid},
                    Utf8Case{"ab\xff", 2},           // never a lead byte
                    Utf8Case{"\x80", 0},             // a lone continuation
                    Utf8Case{"a\xc3", 1},            // cut short at the end
                    Utf8Case{"\xe2\x82z", 0},        // cut short inside
                    Utf8Case{"\xc0\xaf", 0},         // overlong, two bytes
                    Utf8Case{"\xe0\x80\xaf", 0},     // overlong, three bytes
                    Utf8Case{"\xf0\x8f\xbf\xbf", 0}, // overlong, four bytes
                    Utf8Case{"x\xed\xa0\x80", 1},    // a surrogate
                    Utf8Case{"\xf4\x90\x80\x80", 0}, // past U+10FFFF
                    Utf8Case{"\xc3\xa9\xc3(", 2}));  // a good sequence, then a broken one

// Each code point at the edges of the four lengths goes out and comes back as itself.
TEST(Utf8, WritesAndReadsBackEveryLengthsEdges) {
    const struct {
        std::uint32_t code;
        std::string bytes;
    } cases[] = {{0x00, "\0"s},
                 {0x7F, "\x7f"},
                 {0x80, "\xc2\x80"},
                 {0xE9, "\xc3\xa9"},
                 {0x7FF, "\xdf\xbf"},
                 {0x800, "\xe0\xa0\x80"},
                 {0xFFFD, "\xef\xbf\xbd"},
                 {0xFFFF, "\xef\xbf\xbf"},
                 {0x10000, "\xf0\x90\x80\x80"},
                 {0x1F600, "\xf0\x9f\x98\x80"},
                 {0x10FFFF, "\xf4\x8f\xbf\xbf"}};
    for (const auto& c : cases) {
        std::string written;
        AppendUtf8(c.code, written);
        EXPECT_EQ(written, c.bytes) << std::hex << c.code;
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.bytes.size()) << std::hex << c.code;
        EXPECT_EQ(Utf8CodePoint(c.bytes), c.code) << std::hex << c.code;
    }
}

} // namespace
