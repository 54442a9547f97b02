// Addresses in a page's text: each one where an element may stand gives way to one, exactly its
// written bytes; every other one is left and named with its line and where it stands.
#include "site/rewrite/rewrite_page.h"

#include "linkcode/linkcode.h"
#include "linkcode/modern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    const char* page;
    const char* written; // the bytes that give way, or null when the address is left
    const char* reason;  // why it is left
    unsigned line = 1;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class TextCase : public testing::TestWithParam<std::tuple<Case, LinkStyle>> {};

TEST_P(TextCase, HiddenOrLeftWithTheReason) {
    const auto& [c, style] = GetParam();
    RewriteOptions options;
    options.style = style;
    const PageRewrite page = RewritePage(c.page, options);
    const PageRewrite full = RewritePageWithAllTrees(c.page, options);
    EXPECT_EQ(page.content, full.content);
    EXPECT_EQ(page.hidden, full.hidden);
    EXPECT_EQ(page.leftVisible.size(), full.leftVisible.size());
    EXPECT_EQ(page.rewritten, 0u);
    EXPECT_TRUE(page.unreadable.empty()) << page.unreadable;
    if (c.written == nullptr) {
        EXPECT_EQ(page.hidden, 0u);
        ASSERT_EQ(page.leftVisible.size(), 1u);
        EXPECT_EQ(page.leftVisible[0].address, "me@x.org");
        EXPECT_EQ(page.leftVisible[0].reason, c.reason);
        EXPECT_EQ(page.leftVisible[0].line, c.line);
        return;
    }
    ASSERT_EQ(page.hidden, 1u);
    // The classic element spells the address in quoted characters, which a harvester joins.
    if (style == LinkStyle::Classic) {
        ASSERT_EQ(page.leftVisible.size(), 1u);
        EXPECT_EQ(page.leftVisible[0].address, "me@x.org");
        EXPECT_EQ(page.leftVisible[0].reason,
                  "readable to a harvester that joins quoted characters (classic style)");
    } else {
        EXPECT_TRUE(page.leftVisible.empty()) << page.leftVisible[0].reason;
    }
    // Exactly the written address gave way to the element of the style; nothing else changed.
    std::string expected = c.page;
    expected.replace(expected.find(c.written), std::string(c.written).size(),
                     style == LinkStyle::Classic ? BuildTextCode("me@x.org")
                                                 : BuildModernTextCode("me@x.org"));
    EXPECT_EQ(page.content, expected);
    const PageRewrite again = RewritePage(page.content, options);
    EXPECT_EQ(again.hidden, 0u);
    EXPECT_TRUE(again.leftVisible.empty());
}

// Where an element may stand in place of the text.
const Case hidden[] = {
    {"Paragraph", "<p>Write to me@x.org, please.</p>", "me@x.org", nullptr},
    {"CharacterReference", "<p>Write to me&#64;x.org.</p>", "me&#64;x.org", nullptr},
    {"NamedReferences", "<p>&copy; 2024 me&commat;x&period;org</p>", "me&commat;x&period;org",
     nullptr},
    {"NotAMailLink", "<p><a href=\"/contact\">me@x.org</a></p>", "me@x.org", nullptr},
    {"TableCell", "<table><tr><td>me@x.org</td></tr></table>", "me@x.org", nullptr},
    {"ListItem", "<ul><li>me@x.org<li>next</ul>", "me@x.org", nullptr},
    {"Preformatted", "<pre>\nme@x.org\n</pre>", "me@x.org", nullptr},
    {"LineBreaks", "<p>a\r\nb\r\nme@x.org</p>", "me@x.org", nullptr},
};

// Where none may, or where it would change the page.
const Case left[] = {
    {"AltAttribute", "<p><img alt=\"me@x.org\" src=a.png></p>", nullptr,
     "in the alt attribute of <img>"},
    {"TitleAttribute", "<p title=me@x.org>x</p>", nullptr, "in the title attribute of <p>"},
    {"MetaContent", "<meta name=author content=me@x.org>", nullptr,
     "in the content attribute of <meta>"},
    {"InputValue", "<input value=\"me@x.org\">", nullptr, "in the value attribute of <input>"},
    {"PercentEncodedTarget", "<a href=\"/c?to=me%40x.org\">c</a>", nullptr,
     "in the href attribute of <a>"},
    {"Title", "<title>me@x.org</title>", nullptr, "in <title>"},
    {"Textarea", "<textarea>me@x.org</textarea>", nullptr, "in <textarea>"},
    {"Option", "<select><option>me@x.org</select>", nullptr, "in <option>"},
    {"Script", "<script>var a = 'me@x.org';</script>", nullptr, "in <script>"},
    {"JsonLd", "<script type=\"application/ld+json\">{\"email\": \"me@x.org\"}</script>", nullptr,
     "in JSON-LD"},
    {"Style", "<style>/* me@x.org */</style>", nullptr, "in <style>"},
    {"Comment", "<p>x</p>\n<!-- me&#64;x.org -->", nullptr, "in a comment", 2},
    {"Noscript", "<noscript>\n<p>me@x.org</p></noscript>", nullptr, "in <noscript>", 2},
    {"Svg", "<svg><text>me@x.org</text></svg>", nullptr, "in SVG text"},
    {"MathMl", "<math><mi>me@x.org</mi></math>", nullptr, "in MathML text"},
    {"Template", "<template><p>me@x.org</p></template>", nullptr, "in <template>"},
    {"SplitByMarkup", "<p>Write to me<b>@x.org</b></p>", nullptr, "split by markup in the text"},
    {"SplitInALink", "<p>\n<a href=/c>me<span>&#64;</span>x.org</a></p>", nullptr,
     "split by markup in the text", 2},
    {"FosterParented", "<table>me@x.org<tr><td>x</td></tr></table>", nullptr,
     "where the parser would move an element"},
    // In a formatting element rebuilt before the table: the blank before stays in the table.
    {"InARebuiltElementBeforeATable", "<p><a><p><table> me@x.org", nullptr,
     "where the parser would move an element"},
    {"InARebuiltElementBeforeALaterTable", "<table><a><table> me@x.org<a>", nullptr,
     "where the parser would move an element"},
    {"InAParagraphPutBeforeATable", "<table><p><a><p> me@x.org", nullptr,
     "where the parser would move an element"},
    {"InAParagraphInOnePutBeforeATable", "<p><a><p><table><p> me@x.org", nullptr,
     "where the parser would move an element"},
    // Lists the parser copies the link around once the next `<a>` closes it out of order.
    {"InElementsCopiedLater", "<a><ul><li><ul><li><ul><li><ul><li>me@x.org<a>", nullptr,
     "an element in its place would change the page"},
};

INSTANTIATE_TEST_SUITE_P(Hidden, TextCase,
                         testing::Combine(testing::ValuesIn(hidden),
                                          testing::Values(LinkStyle::Classic, LinkStyle::Modern)));
INSTANTIATE_TEST_SUITE_P(Left, TextCase,
                         testing::Combine(testing::ValuesIn(left),
                                          testing::Values(LinkStyle::Classic, LinkStyle::Modern)));

// The decoy is meant to be read: neither hidden nor named.
TEST(TextAddresses, DecoyStays) {
    RewriteOptions options;
    options.fakeAddress = "me@x.org";
    const PageRewrite page = RewritePage("<p>me@x.org</p><img alt=me@x.org>", options);
    EXPECT_EQ(page.hidden, 0u);
    EXPECT_TRUE(page.leftVisible.empty());
}

// Text addresses and mail links on one page: the link's own content is its link code's, the
// rest each gets an element, in one splice.
TEST(TextAddresses, NextToMailLinks) {
    RewriteOptions options;
    options.style = LinkStyle::Modern;
    const std::string html = "<p>a@x.org <a href=\"mailto:b@x.org\">b@x.org</a> c@x.org</p>";
    const PageRewrite page = RewritePage(html, options);
    EXPECT_EQ(page.rewritten, 1u);
    EXPECT_EQ(page.hidden, 2u);
    EXPECT_EQ(page.content.find("@x.org"), std::string::npos) << page.content;
    EXPECT_EQ(page.content.rfind("<p>" + BuildModernTextCode("a@x.org") + " <a href=", 0), 0u);
}

} // namespace
