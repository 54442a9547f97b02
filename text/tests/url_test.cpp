#include "text/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

struct UrlCase {
    std::string afterScheme;
    std::optional<std::string> whole;   // as the parser writes it back
    std::optional<std::string> trimmed; // only what trimming would take encoded; "=": as whole
};

class SerialisedOpaqueUrlTest : public testing::TestWithParam<UrlCase> {};

// The same table, with more, is checked against Chromium's own parser by the browser test.
TEST_P(SerialisedOpaqueUrlTest, WritesWhatTheUrlParserWritesBack) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(SerialisedOpaqueUrl(c.afterScheme, UrlEncoding::Whole), c.whole);
    EXPECT_EQ(SerialisedOpaqueUrl(c.afterScheme, UrlEncoding::Trimmed),
              c.trimmed == "=" ? c.whole : c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialisedOpaqueUrlTest,
    testing::Values(UrlCase{"a@x.org", "a@x.org", "="},
                    // Blanks in the query and the fragment as %20; in the opaque path they stay.
                    UrlCase{"a@x.org?subject=Hello World", "a@x.org?subject=Hello%20World", "="},
                    UrlCase{"a@x?body=one two three&cc=b@x, c@x",
                            "a@x?body=one%20two%20three&cc=b@x,%20c@x", "="},
                    UrlCase{"a b@x.org?s", "a b@x.org?s", "="}, UrlCase{" a@x", " a@x", "="},
                    UrlCase{"a@x#f a", "a@x#f%20a", "="},
                    // Tabs and line breaks anywhere go; blanks and controls at the end are trimmed.
                    UrlCase{"a@\tx?s=a\r\nb", "a@x?s=ab", "="},
                    UrlCase{"a@x?s=x \x01 ", "a@x?s=x", "="},
                    // Each set as the parser has it: the path encodes controls and non-ASCII only;
                    // trimming takes only controls and blanks.
                    UrlCase{"a\"<>`{}|\\^'@x", "a\"<>`{}|\\^'@x", "="},
                    UrlCase{"a@x?s=\"<>`{}|\\^'", "a@x?s=%22%3C%3E`{}|\\^'", "a@x?s=\"<>`{}|\\^'"},
                    UrlCase{"a@x#\"<>`{}' ", "a@x#%22%3C%3E%60{}'", "a@x#\"<>`{}'"},
                    UrlCase{"a\x01@x?\x1f#\x7f", "a%01@x?%1F#%7F", "a%01@x?%1F#\x7f"},
                    UrlCase{"j\xc3\xbcrgen@\xe4\xbe\x8b.jp?subject=Caf\xc3\xa9",
                            "j%C3%BCrgen@%E4%BE%8B.jp?subject=Caf%C3%A9",
                            "j\xc3\xbcrgen@\xe4\xbe\x8b.jp?subject=Caf\xc3\xa9"},
                    // A % is never encoded nor read, whatever follows it.
                    UrlCase{"a%zz%20@x?%2", "a%zz%20@x?%2", "="},
                    // The first ? starts the query, the first # the fragment; later ones are text.
                    UrlCase{"a?b c?d#e?f g#h", "a?b%20c?d#e?f%20g#h", "="},
                    UrlCase{"a#b?c", "a#b?c", "="}, UrlCase{"?subject=x", "?subject=x", "="},
                    UrlCase{"", "", "="},
                    // A path of segments follows other rules.
                    UrlCase{"/a/../b", std::nullopt, "="}, UrlCase{"\t//evil/x", std::nullopt, "="},
                    UrlCase{"\0a \xc3\xa9"s, "%00a %C3%A9", "%00a \xc3\xa9"}));

TEST(OpaquePath, EndsAtTheQueryOrTheFragment) {
    EXPECT_EQ(OpaquePath("a b@x?s=1#f"), "a b@x");
    EXPECT_EQ(OpaquePath("a@x#f?s"), "a@x");
    EXPECT_EQ(OpaquePath("a@x"), "a@x");
}

TEST(PercentDecode, DecodesEachWholeSequenceAndKeepsStrayPercents) {
    EXPECT_EQ(PercentDecode("a%40b%2ec%zz%4"), "a@b.c%zz%4");
    EXPECT_EQ(PercentDecode("%"), "%");
    EXPECT_EQ(PercentDecode("%2F%2f"), "//");
}

} // namespace
