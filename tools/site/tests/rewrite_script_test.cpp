// Where the modern style's script tag goes in a page, and when it does not.
#include "site/rewrite/rewrite_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TagCase {
    const char* name;
    std::string page;
    std::string url; // the script's URL for the page; empty: none
    LinkStyle style;
    std::string before;    // what in the page the tag stands right before; empty: no tag
    std::string leftAlone; // the page's reason; empty when it is rewritten
};

class ScriptTagTest : public testing::TestWithParam<TagCase> {};

TEST_P(ScriptTagTest, StandsBeforeTheHeadEndOrTheFirstModernElement) {
    const TagCase& c = GetParam();
    RewriteOptions options;
    options.style = c.style;
    options.scriptUrl = c.url;
    const PageRewrite page = RewritePage(c.page, options);
    EXPECT_EQ(page.unreadable, c.leftAlone);
    if (!c.leftAlone.empty()) {
        EXPECT_EQ(page.rewritten, 0u);
        EXPECT_TRUE(page.addedTag.empty());
        return;
    }
    ASSERT_GE(page.rewritten + page.hidden, 1u);
    if (c.before.empty()) {
        EXPECT_TRUE(page.addedTag.empty()) << page.addedTag;
        EXPECT_EQ(page.content.find("<script src=\"" + c.url), std::string::npos) << page.content;
        return;
    }
    const std::size_t at = c.page.find(c.before);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(page.content.substr(0, at + page.addedTag.size()),
              c.page.substr(0, at) + page.addedTag);
    EXPECT_EQ(page.content.find(page.addedTag), page.content.rfind(page.addedTag));
}

const std::string link = "<a href=mailto:a@x.org>a</a>";
const std::string tag = "<script src=\"mirevox-link.js\" defer></script>";

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptTagTest,
    testing::Values(
        TagCase{"HeadEnd", "<html><head><title>t</title></head><body>" + link, "mirevox-link.js",
                LinkStyle::Modern, "</head>", ""},
        TagCase{"HeadEndInAnyCase", "<HEAD><TITLE>t</TITLE></HEAD>" + link, "mirevox-link.js",
                LinkStyle::Modern, "</HEAD>", ""},
        TagCase{"NoHeadEndInTheSource", "<title>t</title><p>" + link, "../mirevox-link.js",
                LinkStyle::Modern, "<a href", ""},
        // An address in the text gets a modern element too, which needs the script as a link does;
        // the tag goes inside the text node that the element splits.
        TagCase{"AddressInTextFirst", "<title>t</title><p>Write to me@x.org or " + link,
                "mirevox-link.js", LinkStyle::Modern, "me@x.org", ""},
        TagCase{"AddressInTextAlone", "<p>me@x.org</p>", "mirevox-link.js", LinkStyle::Modern,
                "me@x.org", ""},
        TagCase{"AddressInTextHeadEnd", "<head></head><p>Write to me@x.org</p>", "mirevox-link.js",
                LinkStyle::Modern, "</head>", ""},
        // The anchor opens the body, so the head's end tag after it is none.
        TagCase{"HeadEndAfterTheFirstLink", "<html>" + link + "</head>", "mirevox-link.js",
                LinkStyle::Modern, "<a href", ""},
        TagCase{"LoadsItAlready",
                "<head><script src=\"/js/mirevox-link.js?v=2\" defer></script></head>" + link,
                "mirevox-link.js", LinkStyle::Modern, "", ""},
        TagCase{"LoadsAnotherScriptOfASimilarName",
                "<head><script src=\"/js/old-mirevox-link.js\"></script></head>" + link,
                "mirevox-link.js", LinkStyle::Modern, "</head>", ""},
        TagCase{"UrlEscapedInTheAttribute", "<head></head>" + link, "s.js?a=1&b=2",
                LinkStyle::Modern, "</head>", ""},
        TagCase{"ClassicNeedsNone", "<head></head>" + link, "mirevox-link.js", LinkStyle::Classic,
                "", ""},
        TagCase{"BlockedByThePagesPolicy",
                "<head><meta http-equiv=\"Content-Security-Policy\" content=\"script-src "
                "'none'\"></head>" +
                    link,
                "mirevox-link.js", LinkStyle::Modern, "",
                "its Content-Security-Policy does not allow the page's own scripts ('self') (the "
                "modern links need the script)"}),
    [](const testing::TestParamInfo<TagCase>& tagCase) { return tagCase.param.name; });

TEST(ScriptTag, NamesTheUrlEscaped) {
    RewriteOptions options;
    options.style = LinkStyle::Modern;
    options.scriptUrl = "s.js?a=1&b=\"2\"";
    EXPECT_EQ(RewritePage("<head></head>" + link, options).addedTag,
              "<script src=\"s.js?a=1&amp;b=&quot;2&quot;\" defer></script>");
    options.scriptUrl = "mirevox-link.js";
    EXPECT_EQ(RewritePage("<head></head>" + link, options).addedTag, tag);
}

} // namespace
