#include "linkcode/linkcode.h"
#include "linkcode/modern.h"
#include "site/html/page_charset.h"
#include "site/rewrite/rewrite_page.h"

#include <gtest/gtest.h>

namespace {

// Leaves the style at its default. Tests that compare with BuildLinkCode therefore rely on the
// default being the classic style, and the modern ones set the style themselves.
RewriteOptions Classic() {
    RewriteOptions options;
    options.fakeAddress = "f@x.invalid";
    return options;
}

TEST(RewritePage, AnchorWithoutOtherAttributesGivesTheClassicLine) {
    const PageRewrite page = RewritePage("<p><a href=\"mailto:me@x.org\">Hi</a>!", Classic());
    EXPECT_EQ(page.rewritten, 1u);
    EXPECT_EQ(page.content, "<p>" + BuildLinkCode("me@x.org", "mailto:f@x.invalid", "Hi") + "!");
}

TEST(RewritePage, OtherAttributesFollowTheTagName) {
    const PageRewrite page =
        RewritePage("<A class=\"k\" HREF='MAILTO:me@x.org?subject=a%20b&amp;cc=c@x.org' id=y\n"
                    "   data-x>Hi <b>you</b></A>",
                    Classic());
    std::string expected =
        BuildLinkCode("me@x.org?subject=a%20b&cc=c@x.org", "mailto:f@x.invalid", "Hi <b>you</b>");
    expected.insert(2, " class=\"k\" id=y data-x");
    EXPECT_EQ(page.content, expected);
}

TEST(RewritePage, Utf8PagesGetOneItemPerCharacter) {
    const PageRewrite page =
        RewritePage("<a href=\"mailto:jos&eacute;@x.org\">Caf\xC3\xA9 \xE2\x80\x93</a>", Classic());
    EXPECT_EQ(page.content, BuildLinkCode("jos\xC3\xA9@x.org", "mailto:f@x.invalid",
                                          "Caf\xC3\xA9 \xE2\x80\x93", ItemUnit::Utf8Character));
    EXPECT_NE(page.content.find("'\xC3\xA9'"), std::string::npos);
}

TEST(RewritePage, EightBitPagesGetTheDecoyInTheirOwnBytes) {
    RewriteOptions options = Classic();
    options.fakeAddress = "\xC3\xA9t\xC3\xA9@x.invalid"; // arguments are UTF-8
    const PageRewrite page =
        RewritePage("<meta charset=windows-1252><a href=mailto:me@x.org>Me</a>", options);
    ASSERT_EQ(page.rewritten, 1u);
    EXPECT_EQ(page.content, "<meta charset=windows-1252>" +
                                BuildLinkCode("me@x.org", "mailto:\xE9t\xE9@x.invalid", "Me"));

    options.fakeAddress = "\xE4\xB8\xAD@x.invalid"; // a character windows-1252 lacks
    const PageRewrite lacking =
        RewritePage("<meta charset=windows-1252><a href=mailto:me@x.org>Me</a>", options);
    EXPECT_EQ(lacking.rewritten, 0u);
    ASSERT_EQ(lacking.leftAlone.size(), 1u);
    EXPECT_EQ(lacking.leftAlone[0].reason, "the decoy has characters windows-1252 pages lack");
}

TEST(RewritePage, ModernKeepsContentWithoutAnAddressAsWrittenAndKeepsAttributes) {
    RewriteOptions modern = Classic();
    modern.style = LinkStyle::Modern;
    const PageRewrite page = RewritePage(
        "<p><a title='T' href='mailto:me@x.org?subject=Hi' class=k>Me &amp; <b>you</b><br>"
        "<img alt=\"Mail me\" src=m.png></a>",
        modern);
    ASSERT_EQ(page.rewritten, 1u);
    EXPECT_EQ(page.content,
              "<p>" + BuildModernLinkCode({"me@x.org?subject=Hi", "mailto:f@x.invalid", "",
                                           std::nullopt, " title='T' class=k",
                                           "Me &amp; <b>you</b><br>"
                                           "<img alt=\"Mail me\" src=m.png>"}));
    EXPECT_EQ(RewritePage(page.content, modern).rewritten, 0u);

    const PageRewrite legacy =
        RewritePage("<meta charset=windows-1252><a href=mailto:ren\xE9@x.org>Ren\xE9</a>", modern);
    ASSERT_EQ(legacy.rewritten, 1u);
    std::string expected;
    ASSERT_TRUE(Utf8AsWindows1252(BuildModernLinkCode({"ren\xC3\xA9@x.org", "mailto:f@x.invalid",
                                                       "", std::nullopt, "", "Ren\xC3\xA9"}),
                                  expected));
    EXPECT_EQ(legacy.content, "<meta charset=windows-1252>" + expected);
}

TEST(RewritePage, ModernHidesContentThatHoldsAnAddress) {
    RewriteOptions modern = Classic();
    modern.style = LinkStyle::Modern;
    const PageRewrite page = RewritePage(
        "<a href='mailto:me@x.org'>Mail me&#64;x.org &amp; FOO&#11111111111</a>", modern);
    ASSERT_EQ(page.rewritten, 1u);
    EXPECT_EQ(page.content,
              BuildModernLinkCode({"me@x.org", "mailto:f@x.invalid",
                                   "Mail me@x.org & FOO\xEF\xBF\xBD", std::nullopt, ""}));
}

TEST(RewritePage, SecondRunChangesNothing) {
    const PageRewrite first = RewritePage("<a href=mailto:me@x.org title=t>me</a>", Classic());
    ASSERT_EQ(first.rewritten, 1u);
    const PageRewrite second = RewritePage(first.content, Classic());
    EXPECT_EQ(second.rewritten, 0u);
    // Finished link code is not even reported, so a repeated run stays quiet about it.
    EXPECT_TRUE(second.leftAlone.empty());
}

// Reasons come in page order, and both the outer and the inner anchor of a nesting are reported.
// An address of nothing but a space counts as empty.
TEST(RewritePage, RepairedAndInertAnchorsAreLeftAloneWithTheReason) {
    const PageRewrite page =
        RewritePage("<a href=mailto:a@x.org>a <a href=mailto:b@x.org>b</a></a>\n"
                    "<template><a href=mailto:c@x.org>c</a></template>\n"
                    "<a href=\"mailto: \">empty</a>\n"
                    "<a href=mailto:d@x.org>d\n",
                    Classic());
    EXPECT_EQ(page.rewritten, 0u);
    ASSERT_EQ(page.leftAlone.size(), 5u);
    EXPECT_EQ(page.leftAlone[0].reason, "nested in another anchor");
    EXPECT_EQ(page.leftAlone[1].reason, "nested in another anchor");
    EXPECT_EQ(page.leftAlone[2].reason, "inside <template>");
    EXPECT_EQ(page.leftAlone[3].reason, "empty address");
    EXPECT_EQ(page.leftAlone[4].reason, "no end tag");
    // Lines count from 1: three line breaks come before this anchor.
    EXPECT_EQ(page.leftAlone[4].line, 4u);
}

// Each anchor's code fits alone, but not both: without the anchors' text a later <frameset>
// would replace the body. The first stays rewritten, the second is left.
TEST(RewritePage, AnchorsWhoseCodeChangesThePageTogetherAreLeftOneByOne) {
    const std::string head = "<a href=mailto:a@x.org>a</a>";
    const std::string second = "\n<a href=mailto:b@x.org>b</a>";
    const PageRewrite page = RewritePage(head + second + "<frameset></frameset>", Classic());
    EXPECT_EQ(page.rewritten, 1u);
    EXPECT_EQ(page.content, BuildLinkCode("a@x.org", "mailto:f@x.invalid", "a") + second +
                                "<frameset></frameset>");
    ASSERT_EQ(page.leftAlone.size(), 1u);
    EXPECT_EQ(page.leftAlone[0].line, 2u);
    EXPECT_EQ(page.leftAlone[0].reason, "the link code would change the page around it");
}

TEST(RewritePage, Windows1252PagesKeepTheirBytes) {
    const std::string head = "<meta charset=windows-1252><p>\x93x\x94 ";
    const PageRewrite page = RewritePage(
        head + "<a href=\"mailto:ren\xE9@x.org\" title=\"caf\xE9\">R\xE9n&eacute;</a>\xFF",
        Classic());
    ASSERT_EQ(page.rewritten, 1u);
    std::string expected = BuildLinkCode("ren\xE9@x.org", "mailto:f@x.invalid", "R\xE9n&eacute;");
    expected.insert(2, " title=\"caf\xE9\"");
    EXPECT_EQ(page.content, head + expected + "\xFF");

    const PageRewrite foreign =
        RewritePage("<meta charset=latin1><a href=\"mailto:&#x4E2D;@x.org\">x</a>", Classic());
    EXPECT_EQ(foreign.rewritten, 0u);
    ASSERT_EQ(foreign.leftAlone.size(), 1u);
}

TEST(RewritePage, ByteOrderMarkStaysAndWins) {
    const PageRewrite page = RewritePage(
        "\xEF\xBB\xBF<meta charset=windows-1252><a href=mailto:a@x.org>a</a>", Classic());
    EXPECT_EQ(page.content, "\xEF\xBB\xBF<meta charset=windows-1252>" +
                                BuildLinkCode("a@x.org", "mailto:f@x.invalid", "a"));
}

// Each <noscript> hides the next in an <iframe> to a parser without script: finding them as a
// browser with script does takes one more parse for each.
TEST(RewritePage, NoscriptsHiddenInEachOtherTooDeeplyLeaveThePageWhole) {
    std::string nested;
    for (int i = 0; i < 20; ++i)
        nested += "<noscript><iframe></noscript>";
    const std::string link = "<a href=mailto:a@x.org>a</a>";
    EXPECT_EQ(RewritePage(nested + link, Classic()).unreadable,
              "<noscript> hidden in <noscript> too deeply to read as a browser does");
    // One repetition is 10 + 8 + 11 = 29 bytes, so this keeps ten of the twenty. Ten levels are
    // still read and twenty are refused, which puts the limit somewhere between.
    EXPECT_EQ(RewritePage(nested.substr(0, 10 * 29) + link, Classic()).rewritten, 1u);
}

// A quote in the tag of a link in <noscript> holds the </noscript>: what follows is markup to a
// browser with script, that link's target or content to one without. Link code anywhere after
// it would change the one or the other (a second run then changes the page again).
TEST(RewritePage, NoscriptLinksReachingPastTheirNoscriptLeaveThePageWhole) {
    const std::string pages[] = {
        "<noscript><a href=\"mailto:</noscript>me@x.org <a/\">c</a>",
        "<noscript><a href=\"mailto:</noscript></head>e@x.org\">e@x.org",
        "<a href=mailto:d@x.org><noscript><a href=\"mailto:</noscript></a>o@x.org\">",
        "<p>\n<noscript><a href=\"mailto:</noscript>\"></a></noscript> me@x.org",
    };
    for (const std::string& page : pages)
        for (const LinkStyle style : {LinkStyle::Classic, LinkStyle::Modern}) {
            RewriteOptions options;
            options.style = style;
            options.scriptUrl = "/mirevox-link.js";
            const PageRewrite rewrite = RewritePage(page, options);
            EXPECT_EQ(rewrite.rewritten + rewrite.hidden, 0u) << page;
            EXPECT_EQ(rewrite.unreadable,
                      "a mail link in <noscript> reaches past its </noscript>: browsers with and "
                      "without script read what follows differently")
                << page;
        }
    EXPECT_EQ(RewritePage(pages[3], Classic()).unreadableLine, 2u);
    // One that ends inside its <noscript> leaves the rest to be rewritten.
    EXPECT_EQ(
        RewritePage("<p><noscript><a href=mailto:a@x.org>a</a></noscript> me@x.org", Classic())
            .hidden,
        1u);
}

// A link whose form closes inside it is left; the address after it fits only beside the others
// that stay: tried alone it was turned away, and a second run, which starts from the page they
// make, took it.
TEST(RewritePage, WhatIsTurnedAwayIsTriedBesideWhatStays) {
    RewriteOptions options;
    options.style = LinkStyle::Modern;
    options.scriptUrl = "/s.js";
    const std::string page = ">me@x.org<form><p><a href=mailto:m></form></a>you@x.org<form>";
    const PageRewrite first = RewritePage(page, options);
    EXPECT_EQ(first.hidden, 2u);
    ASSERT_EQ(first.leftAlone.size(), 1u);
    EXPECT_EQ(first.leftAlone[0].reason, "the link code would change the page around it");
    const PageRewrite second = RewritePage(first.content, options);
    EXPECT_EQ(second.rewritten + second.hidden, 0u);
}

TEST(RewritePage, PagesItCannotReadAreLeftWhole) {
    const PageRewrite page =
        RewritePage("<meta charset=iso-2022-jp><a href=mailto:a@x.org>a</a>", Classic());
    EXPECT_EQ(page.unreadable, "in ISO-2022-JP, whose bytes mean what escapes before them say: "
                               "link code cannot be spliced in soundly");
    EXPECT_EQ(page.rewritten, 0u);
}

} // namespace

namespace {

struct TargetCase {
    std::string href;
    LinkStyle style;
    std::string real;   // the real target the link code gets; empty where left alone
    std::string reason; // why it is left alone
};

class RewriteTargetTest : public testing::TestWithParam<TargetCase> {};

// The classic line rebuilds the target one character at a time, and each step trims the blanks
// at its end: it gets them as the browser writes them back. The modern element sets the target
// as the anchor had it.
TEST_P(RewriteTargetTest, EndsAtTheTargetTheBrowserReadsFromTheAnchor) {
    const TargetCase& c = GetParam();
    RewriteOptions options = Classic();
    options.style = c.style;
    const PageRewrite page = RewritePage("<a href=\"" + c.href + "\">write</a>", options);
    if (c.real.empty()) {
        EXPECT_EQ(page.rewritten, 0u);
        ASSERT_EQ(page.leftAlone.size(), 1u);
        EXPECT_EQ(page.leftAlone[0].reason, c.reason);
        return;
    }
    ASSERT_EQ(page.rewritten, 1u);
    EXPECT_EQ(
        page.content,
        c.style == LinkStyle::Classic
            ? BuildLinkCode(c.real, "mailto:f@x.invalid", "write", ItemUnit::Utf8Character)
            : BuildModernLinkCode(
                  {c.real, "mailto:f@x.invalid", {}, std::nullopt, {}, std::string_view("write")}));
}

const char* const classicBlank = "a blank in its address, which the classic line cannot rebuild";

INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteTargetTest,
    testing::Values(
        TargetCase{"mailto:a@x.org?subject=Hello World", LinkStyle::Classic,
                   "a@x.org?subject=Hello%20World", ""},
        TargetCase{"mailto:a@x.org?body=one two  three&amp;cc=b@x, c@x#a b", LinkStyle::Classic,
                   "a@x.org?body=one%20two%20%20three&cc=b@x,%20c@x#a%20b", ""},
        TargetCase{"mailto:a@x.org?subject=Hello World", LinkStyle::Modern,
                   "a@x.org?subject=Hello World", ""},
        // Non-ASCII and the parser's other escapes the browser writes itself, step by step.
        TargetCase{"mailto:jos\xC3\xA9@x.org?subject=&quot;Caf\xC3\xA9&quot;&#9; au lait",
                   LinkStyle::Classic, "jos\xC3\xA9@x.org?subject=\"Caf\xC3\xA9\"%20au%20lait", ""},
        TargetCase{"mailto:a b@x.org?s", LinkStyle::Classic, "", classicBlank},
        TargetCase{"mailto:a b@x.org?s", LinkStyle::Modern, "a b@x.org?s", ""},
        TargetCase{"mailto: a@x.org", LinkStyle::Classic, "", classicBlank},
        TargetCase{"mailto: a@x.org", LinkStyle::Modern, "",
                   "a blank at the start of its address, which the link code trims"},
        TargetCase{"mailto:/a@x.org", LinkStyle::Classic, "",
                   "a path of segments in its target, not an address"}));

} // namespace
