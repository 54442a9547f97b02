// How a piece of link code reads on its own: only one anchor from the first byte to its own
// end tag at the last, holding characters or one script of text, may skip the second parse.
#include "site/rewrite/link_code_reading.h"

#include "linkcode/linkcode.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::string code;
    LinkCodeContent content;
    std::string between; // the bytes between the anchor's tags, when it is one anchor
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class LinkCodeCase : public testing::TestWithParam<Case> {};

TEST_P(LinkCodeCase, ReadsAsExpected) {
    const Case& c = GetParam();
    const LinkCodeReading reading = ReadLinkCode(c.code);
    EXPECT_EQ(reading.content, c.content);
    if (c.content != LinkCodeContent::Unusual) {
        EXPECT_EQ(c.code.substr(reading.between.begin, reading.between.end - reading.between.begin),
                  c.between);
    }
}

const std::string classic = BuildLinkCode("a@x.org", "d@x.invalid", "Ann <b>B</b>");
const std::string classicBetween =
    classic.substr(classic.find("<SCRIPT>"), classic.size() - 4 - classic.find("<SCRIPT>"));

INSTANTIATE_TEST_SUITE_P(
    Shapes, LinkCodeCase,
    testing::Values(
        Case{"ClassicLine", classic, LinkCodeContent::Script, classicBetween},
        Case{"Characters", "<a href=\"mailto:d@x.invalid\" data-k=\"1\">&#97;nn</a>",
             LinkCodeContent::Text, "&#97;nn"},
        Case{"Empty", "<a href=x></a>", LinkCodeContent::Text, ""},
        Case{"StrayEndTag", "<a href=x>y</b>z</a>", LinkCodeContent::Markup, "y</b>z"},
        Case{"Comment", "<a href=x>y<!-- c --></a>", LinkCodeContent::Markup, "y<!-- c -->"},
        Case{"Element", "<a href=x><img src=i>y</a>", LinkCodeContent::Markup, "<img src=i>y"},
        Case{"TextAfterTheScript", "<a href=x><script>s</script>y</a>", LinkCodeContent::Markup,
             "<script>s</script>y"},
        // Script text that hides its end tag in an escaped comment runs past the anchor.
        Case{"ScriptEndHidden", "<a href=x><script><!--<script></script></a>",
             LinkCodeContent::Unusual, ""},
        Case{"OpenQuote", "<a href=\"x>y</a>", LinkCodeContent::Unusual, ""},
        Case{"BytesAfter", "<a href=x>y</a>z", LinkCodeContent::Unusual, ""},
        Case{"NoEndTag", "<a href=x>y", LinkCodeContent::Unusual, ""},
        Case{"BlockLeftOpen", "<a href=x><div>y</a>", LinkCodeContent::Unusual, ""},
        Case{"NotAnAnchor", "<b>y</b>", LinkCodeContent::Unusual, ""},
        Case{"TwoAnchors", "<a href=x>y</a><a href=x>z</a>", LinkCodeContent::Unusual, ""}));

} // namespace
