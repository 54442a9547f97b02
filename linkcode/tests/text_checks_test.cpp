#include "linkcode/text_checks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

TEST(RequireUtf8, NamesTheTextAndTheByteInOneLine) {
    EXPECT_NO_THROW(RequireUtf8("\xc3\xa9", "link text"));
    try {
        RequireUtf8("ab\xc3", "link text");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        // Both sides are C strings here, so EXPECT_EQ would compare pointers instead of
        // characters.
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

// 0x7f and the two bytes of a no-break space stay, as their codes are above 32. Bytes must be
// compared as unsigned for that: \xc2 in a signed char is negative and would be trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, TrimmedTextTest,
                         testing::Values(TrimCase{"", ""}, TrimCase{" \t\r\n", ""},
                                         TrimCase{"\0a b\x01 "s, "a b"},
                                         TrimCase{"\x7f"
                                                  "a\xc2\xa0",
                                                  "\x7f"
                                                  "a\xc2\xa0"}));

struct FindCase {
    std::string text, part;
    // Both are offsets from the start of text, so found does not count from the starting point.
    std::size_t from, found;
};

class FindIgnoringCaseTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindIgnoringCaseTest, MatchesAsciiLettersOfEitherCase) {
    const FindCase& c = GetParam();
    EXPECT_EQ(FindIgnoringCase(c.text, c.part, c.from), c.found);
}

constexpr std::size_t none = std::string::npos;

// "aXa xa" searched from 2 skips the match at 1 and finds the one at 4. "[" and "{" differ by 0x20
// just as "A" and "a" do, so folding by that bit alone would wrongly match them. An empty part is
// found right at the starting offset, and a start past the end finds nothing instead of throwing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindIgnoringCaseTest,
    testing::Values(FindCase{"Write to ME@REAL.ORG", "me@real.org", 0, 9},
                    FindCase{"me@real.org", "ME@Real.Org", 0, 0},
                    FindCase{"aXa xa", "xA", 2, 4},                 // from a later offset
                    FindCase{"me@real.or", "me@real.org", 0, none}, // cut short at the end
                    FindCase{"[@]", "{@}", 0, none}, // only letters fold, not their neighbours
                    FindCase{"\xc3\x89", "\xc3\xa9", 0, none}, // nor letters outside ASCII
                    FindCase{"ab", "", 1, 1}, FindCase{"ab", "a", 3, none}));

struct SchemeCase {
    std::string target, scheme;
};

class LinkSchemeTest : public testing::TestWithParam<SchemeCase> {};

TEST_P(LinkSchemeTest, ReadsTheSchemeAsABrowserDoes) {
    EXPECT_EQ(LinkScheme(GetParam().target), GetParam().scheme);
}

// The result is lowercase and lacks the colon. A scheme starts with a letter, blanks are skipped
// only in front, and "%09" is not a tab but three characters, of which "%" can't belong to a
// scheme.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkSchemeTest,
    testing::Values(SchemeCase{"harvest.me@spamtrap.invalid", ""},
                    SchemeCase{"mailto:f@x", "mailto"}, SchemeCase{"MailTo:f@x", "mailto"},
                    SchemeCase{"javascript:alert(1)", "javascript"},
                    SchemeCase{" \x01JavaScript:alert(1)", "javascript"},
                    // Tabs and line breaks anywhere are dropped before the scheme is read.
                    SchemeCase{"java\tscr\nipt:alert(1)", "javascript"},
                    SchemeCase{"view-source+x.y:z", "view-source+x.y"},
                    SchemeCase{"data:text/html,x", "data"}, SchemeCase{"c:x", "c"},
                    // No scheme: relative references, whatever follows.
                    SchemeCase{":x", ""}, SchemeCase{"1a:x", ""}, SchemeCase{"java script:x", ""},
                    SchemeCase{"java%09script:x", ""}, SchemeCase{"/a:b", ""},
                    SchemeCase{"f?x=1:2", ""}, SchemeCase{"\xc3\xa9t\xc3\xa9:x", ""},
                    SchemeCase{"", ""}));

struct DecoyCase {
    std::string decoy;
    std::string refusal; // after "the fake address "; empty where the decoy is taken
};

class RequireHarmlessDecoyTest : public testing::TestWithParam<DecoyCase> {};

TEST_P(RequireHarmlessDecoyTest, TakesOnlyWhatLeadsToAMailProgramOrStaysOnTheSite) {
    const DecoyCase& c = GetParam();
    if (c.refusal.empty()) {
        EXPECT_NO_THROW(RequireHarmlessDecoy(c.decoy, "fake address"));
        return;
    }
    try {
        RequireHarmlessDecoy(c.decoy, "fake address");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(error.what(), "the fake address " + c.refusal +
                                    "; a decoy must be an address or a mailto: target");
    }
}

const std::string otherHost = ", which leads to another host";

INSTANTIATE_TEST_SUITE_P(
    Cases, RequireHarmlessDecoyTest,
    testing::Values(DecoyCase{"harvest.me@spamtrap.invalid", ""},
                    DecoyCase{"nobody@spamtrap.invalid", ""}, DecoyCase{"mailto:x@y", ""},
                    DecoyCase{"MAILTO:x", ""}, DecoyCase{"", ""}, DecoyCase{"f", ""},
                    // Paths on the page's own host.
                    DecoyCase{"/contact", ""}, DecoyCase{"\\x", ""}, DecoyCase{"/a//b", ""},
                    DecoyCase{"./\\x", ""}, DecoyCase{"%2F%2Fevil.example", ""},
                    // A mail program's target, whatever its path looks like.
                    DecoyCase{"mailto://evil.example/x", ""},
                    DecoyCase{"javascript:alert(1)", "has the scheme javascript:"},
                    DecoyCase{"java\tscript:alert(1)", "has the scheme javascript:"},
                    DecoyCase{"java\tscript:", "has the scheme javascript:"},
                    DecoyCase{"data:text/html,<script>x</script>", "has the scheme data:"},
                    DecoyCase{"https://example.com/", "has the scheme https:"},
                    // Two slashes of either kind replace the page's host.
                    DecoyCase{"//evil.example/x", "begins with //" + otherHost},
                    DecoyCase{"\\\\evil.example\\x", "begins with \\\\" + otherHost},
                    DecoyCase{"/\\evil.example/x", "begins with /\\" + otherHost},
                    DecoyCase{"\\/x", "begins with \\/" + otherHost},
                    DecoyCase{" \t\x01//evil.example/x", "begins with //" + otherHost},
                    DecoyCase{"/\t/evil.example/x", "begins with //" + otherHost},
                    DecoyCase{"/\r\n\\evil.example", "begins with /\\" + otherHost}));

} // namespace
