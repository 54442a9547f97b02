#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only A to Z change: the letters around them in the code table, digits and every byte from
// 128 up (a UTF-8 capital such as "É" included) stay as they are.
TEST(Lowercase, LowersAsciiLettersOnly) {
    EXPECT_EQ(Lowercase("AZaz@[`{09 Mail.EXAMPLE \xC3\x89\xC9"),
              "azaz@[`{09 mail.example \xC3\x89\xC9");
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool capital = c >= 'A' && c <= 'Z';
        EXPECT_EQ(AsciiLower(c), capital ? static_cast<char>(c + 32) : c) << byte;
    }
}

} // namespace
