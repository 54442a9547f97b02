/*
 * Checks reading and writing of hex digits separately, then against each other over all byte
 * values.
 */
#include "text/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HexValue, ReadsDigitsOfEitherCaseOnly) {
    const std::string digits = "0123456789abcdefABCDEF";
    // Capitals sit at positions 16 to 21 and stand for 10 to 15, hence the 6 taken off.
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(HexValue(digits[i]), static_cast<int>(i < 16 ? i : i - 6)) << digits[i];
    // Mostly the direct neighbours of the three digit ranges. The explicit length keeps the final
    // NUL in the string.
    for (char c : std::string("gG/:@`x \0", 9))
        EXPECT_EQ(HexValue(c), -1) << c;
}

TEST(AppendHexByte, WritesTwoDigitsInTheAskedCase) {
    std::string out = "%";
    // A value below 16 must keep its leading zero, and the percent sign shows that the text
    // already there stays.
    AppendHexByte(out, 0x0a, HexCase::Upper);
    AppendHexByte(out, 0xfe, HexCase::Upper);
    AppendHexByte(out, 0xfe, HexCase::Lower);
    AppendHexByte(out, 0x00, HexCase::Lower);
    EXPECT_EQ(out, "%0AFEfe00");
}

// Every byte comes back from its two digits.
TEST(AppendHexByte, ReadsBackThroughHexValue) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::string out;
        AppendHexByte(out, static_cast<unsigned char>(byte), HexCase::Lower);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(static_cast<unsigned>(HexValue(out[0]) * 16 + HexValue(out[1])), byte);
    }
}

} // namespace
