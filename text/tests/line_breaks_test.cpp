#include "text/line_breaks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct BreaksCase {
    std::string text;
    std::string crLfText;
};

// Names each case by its input, also in the test names that CTest lists.
void PrintTo(const BreaksCase& breaksCase, std::ostream* out) {
    *out << testing::PrintToString(breaksCase.text);
}

class WithCrLfLineBreaksTest : public testing::TestWithParam<BreaksCase> {};

TEST_P(WithCrLfLineBreaksTest, TurnsEveryLoneBreakIntoCrLf) {
    EXPECT_EQ(WithCrLfLineBreaks(GetParam().text), GetParam().crLfText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithCrLfLineBreaksTest,
    testing::Values(BreaksCase{"", ""}, BreaksCase{"no breaks", "no breaks"},
                    BreaksCase{"a\rb", "a\r\nb"}, BreaksCase{"a\nb", "a\r\nb"},
                    BreaksCase{"a\r\nb", "a\r\nb"},
                    // LF CR is two breaks, not one pair.
                    BreaksCase{"a\n\rb", "a\r\n\r\nb"}, BreaksCase{"a\r", "a\r\n"},
                    BreaksCase{"\n", "\r\n"}, BreaksCase{"\r\r\n", "\r\n\r\n"},
                    BreaksCase{"\r\n\r\n", "\r\n\r\n"},
                    BreaksCase{"1\r2\n3\r\n4\n\n5\r", "1\r\n2\r\n3\r\n4\r\n\r\n5\r\n"}));

} // namespace
