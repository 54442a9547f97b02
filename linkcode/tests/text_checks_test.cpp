#include "linkcode/text_checks.h"

#include <gtest/gtest.h>

#include <stdexcept>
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

TEST(RequireUtf8, NamesTheTextAndTheByteInOneLine) {
    EXPECT_NO_THROW(RequireUtf8("\xc3\xa9", "link text"));
    try {
        RequireUtf8("ab\xc3", "link text");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "the link text is not valid UTF-8 (byte 3)");
    }
}

struct TrimCase {
    std::string text;
    std::string trimmed;
};

class TrimmedTextTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimmedTextTest, DropsCodesUpTo32AtBothEnds) {
    EXPECT_EQ(TrimmedText(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimmedTextTest,
                         testing::Values(TrimCase{"", ""}, TrimCase{" \t\r\n", ""},
                                         TrimCase{"\0a b\x01 "s, "a b"},
                                         TrimCase{"\x7f"
                                                  "a\xc2\xa0",
                                                  "\x7f"
                                                  "a\xc2\xa0"}));

} // namespace
