// The encoding a browser decides for a page, before and after its rewrite.
#include "linkcode/linkcode.h"
#include "site/html/page_tree.h"
#include "site/html/parsed_page.h"
#include "site/rewrite/rewrite_page.h"

#include <gtest/gtest.h>

namespace {

RewriteOptions Style(LinkStyle style) {
    RewriteOptions options;
    options.style = style;
    options.fakeAddress = "f@x.invalid";
    return options;
}

// A comment that fills the page up to about `size` bytes.
std::string Filler(std::size_t size) {
    return "<!--" + std::string(size, 'x') + "-->";
}

// A character whose trail bytes look like ASCII (`\`, `@`, digits) before, in and after the
// anchor: the link code replaces exactly the anchor's bytes, its kept attribute and, in the
// modern style, its content are the page's own bytes, and the rest stays byte for byte.
TEST(RewriteEncoding, MultiByteCharactersKeepOffsetsExact) {
    const struct {
        const char* label;
        std::string character; // in the page's encoding
        std::string utf8;
    } cases[] = {
        {"shift_jis", "\x95\x5C", "表"}, {"big5", "\xB3\x5C", "許"},
        {"gbk", "\x81\x40", "丂"},       {"gb18030", "\x95\x34\xB2\x35", "𠮷"},
        {"euc-kr", "\x81\x41", "갂"},    {"euc-jp", "\x8F\xB0\xA1", "丂"},
        {"koi8-r", "\xC1", "а"},
    };
    for (const auto& c : cases) {
        const std::string head = "<meta charset=" + std::string(c.label) + "><p>" + c.character;
        const std::string tail = c.character + "</p>";
        const std::string anchor = "<a title=\"" + c.character + "\" href=\"mailto:" + c.character +
                                   "@x.org\">" + c.character + "</a>";
        const PageRewrite classic = RewritePage(head + anchor + tail, Style(LinkStyle::Classic));
        ASSERT_EQ(classic.rewritten, 1u) << c.label << classic.unreadable;
        const std::string line =
            BuildLinkCode(c.utf8 + "@x.org", "mailto:f@x.invalid", c.utf8, ItemUnit::AsciiEscapes);
        EXPECT_EQ(classic.content,
                  head + "<A title=\"" + c.character + "\"" + line.substr(2) + tail)
            << c.label;
        const PageRewrite modern = RewritePage(head + anchor + tail, Style(LinkStyle::Modern));
        ASSERT_EQ(modern.rewritten, 1u) << c.label << modern.unreadable;
        const std::string kept = " title=\"" + c.character + "\">" + c.character + "</a>";
        EXPECT_EQ(modern.content.substr(0, head.size() + 9), head + "<a href=\"") << c.label;
        EXPECT_EQ(modern.content.substr(modern.content.size() - kept.size() - tail.size()),
                  kept + tail)
            << c.label;
    }
}

// A UTF-16 page is rewritten in UTF-16, after its byte-order mark.
TEST(RewriteEncoding, Utf16PagesAreRewrittenInUtf16) {
    const auto wide = [](std::string_view ascii, bool bigEndian) {
        std::string out;
        for (const char c : ascii)
            out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    for (const bool bigEndian : {false, true}) {
        const std::string mark = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        const std::string text =
            bigEndian ? std::string("\x00\xFC", 2) : std::string("\xFC\x00", 2);
        const std::string page = mark + wide("<p>", bigEndian) + text +
                                 wide("<a href=mailto:j@x.org>J", bigEndian) + text +
                                 wide("</a>", bigEndian) + text;
        const PageRewrite rewrite = RewritePage(page, Style(LinkStyle::Classic));
        ASSERT_EQ(rewrite.rewritten, 1u) << rewrite.unreadable;
        EXPECT_EQ(rewrite.content, mark + wide("<p>", bigEndian) + text +
                                       wide(BuildLinkCode("j@x.org", "mailto:f@x.invalid",
                                                          "J\u00FC", ItemUnit::AsciiEscapes),
                                            bigEndian) +
                                       text);
    }
}

// Bytes that decode to no character where browsers read them again as ASCII keep the markup
// after them; an anchor holding such bytes cannot be written back faithfully and stays.
TEST(RewriteEncoding, IllFormedBytesKeepMarkupAndLeaveTheirAnchor) {
    const std::string head = "<meta charset=shift_jis><p>\x81";
    const PageRewrite before =
        RewritePage(head + "<a href=mailto:a@x.org>a</a>", Style(LinkStyle::Classic));
    ASSERT_EQ(before.rewritten, 1u) << before.unreadable;
    EXPECT_EQ(before.content,
              head + BuildLinkCode("a@x.org", "mailto:f@x.invalid", "a", ItemUnit::AsciiEscapes));
    const PageRewrite inside =
        RewritePage(head + "<a href=mailto:a@x.org>\xFF</a>", Style(LinkStyle::Modern));
    EXPECT_EQ(inside.rewritten, 0u);
    ASSERT_EQ(inside.leftAlone.size(), 1u);
    EXPECT_EQ(inside.leftAlone[0].reason,
              "a character in it that this system cannot write back as the page's own bytes");
}

// A declaration that the browser meets only while parsing is obeyed all the same: the page is
// read, and rewritten, as windows-1252.
TEST(RewriteEncoding, LateDeclarationIsObeyed) {
    const std::string head = Filler(1100) + "<meta charset=windows-1252><p>";
    const PageRewrite page = RewritePage(head + "<a href=\"mailto:j\xFCrgen@x.org\">J\xFCrgen</a>",
                                         Style(LinkStyle::Classic));
    ASSERT_EQ(page.rewritten, 1u) << page.unreadable;
    EXPECT_EQ(page.content, head + BuildLinkCode("j\xFCrgen@x.org", "mailto:f@x.invalid",
                                                 "J\xFCrgen", ItemUnit::Byte));
}

// The text `check` reads, and the tree behind it where deciding the encoding needed one: a
// PageTree of that very text, which outlives the call.
TEST(PageTextAsUtf8, TextAndTheTreeThatDecidedIt) {
    const struct {
        std::string page;
        std::string text;
        bool tree;
    } cases[] = {
        {"<p>Caf\xC3\xA9", "<p>Caf\xC3\xA9", false},
        {"\xEF\xBB\xBF<p>Caf\xC3\xA9", "<p>Caf\xC3\xA9", false},
        // The prescan read the only declaration: the tree builder can change nothing.
        {"<meta charset=windows-1252><p>Caf\xE9", "<meta charset=windows-1252><p>Caf\xC3\xA9",
         false},
        {"<meta charset=utf-8><meta name=x><p>Caf\xC3\xA9",
         "<meta charset=utf-8><meta name=x><p>Caf\xC3\xA9", false},
        {Filler(1100) + "<meta charset=utf-8><p>Caf\xC3\xA9",
         Filler(1100) + "<meta charset=utf-8><p>Caf\xC3\xA9", false},
        // Another declaration, or one written with references, may change it: the tree decides.
        {"<meta charset=utf-8><meta charset=koi8-r><p>Caf\xC3\xA9",
         "<meta charset=utf-8><meta charset=koi8-r><p>Caf\xC3\xA9", true},
        {"<meta charset=\"utf&#45;8\"><p>Caf\xC3\xA9", "<meta charset=\"utf&#45;8\"><p>Caf\xC3\xA9",
         true},
        {"<meta content='text/html; charset=windows-1252' http-equiv=Content-Type><p>Caf\xE9",
         "<meta content='text/html; charset=windows-1252' http-equiv=Content-Type><p>Caf\xC3\xA9",
         false},
        {"<meta name=\"a>\" charset=windows-1252><p>Caf\xE9",
         "<meta name=\"a>\" charset=windows-1252><p>Caf\xC3\xA9", false},
        {Filler(1100) + "<meta name='a' charset=windows-1252><p>Caf\xE9",
         Filler(1100) + "<meta name='a' charset=windows-1252><p>Caf\xC3\xA9", true},
        {Filler(1100) + "<meta charset=windows-1252><p>Caf\xE9",
         Filler(1100) + "<meta charset=windows-1252><p>Caf\xC3\xA9", true},
    };
    for (const auto& c : cases) {
        PageText text;
        std::string reason;
        ASSERT_TRUE(PageTextAsUtf8(c.page, text, reason)) << reason;
        EXPECT_EQ(text.text, c.text);
        ASSERT_EQ(text.tree != nullptr, c.tree) << c.page;
        if (c.tree) {
            EXPECT_EQ(text.tree->Text(), c.text);
            EXPECT_NE(text.tree->ScriptlessDocument(), nullptr);
        }
    }
}

// What the rewrite read of a page serves a reader of the same bytes: the text PageTextAsUtf8
// reads, with the tree of that text; nothing where a byte scan told it no tree was needed.
TEST(RewritePage, HandsOverThePageAsItReadIt) {
    const struct {
        std::string page;
        bool read;
    } cases[] = {
        {"<p>Caf\xC3\xA9, nothing to hide", false},
        {"<p>Caf\xC3\xA9 &#64; a@b, no address", false}, // no `@` where one may stand
        // Where an address may stand, but none does (a file name's `@`).
        {"<p>Caf\xC3\xA9 logo&#64;2x.png, no address", true},
        {"<meta charset=windows-1252><p>Caf\xE9 logo@2x.png", true},
        {Filler(1100) + "<meta charset=windows-1252><p>Caf\xE9 logo@2x.png", true},
        {"\xEF\xBB\xBF<p>Caf\xC3\xA9 logo@2x.png", true},
    };
    for (const auto& c : cases) {
        std::shared_ptr<ParsedPage> read;
        const PageRewrite rewrite = RewritePage(c.page, {}, &read);
        EXPECT_EQ(rewrite.rewritten + rewrite.hidden, 0u) << c.page;
        ASSERT_EQ(read != nullptr, c.read) << c.page;
        if (!read)
            continue;
        PageText expected;
        std::string reason;
        ASSERT_TRUE(PageTextAsUtf8(c.page, expected, reason)) << reason;
        const PageText text = PageTextOf(std::move(read));
        EXPECT_EQ(text.text, expected.text) << c.page;
        ASSERT_NE(text.tree, nullptr);
        EXPECT_EQ(text.tree->Text(), expected.text);
    }
}

// A page whose rewrite would make a browser decide its encoding otherwise is left whole.
TEST(RewriteEncoding, PageWhoseDecisionWouldChangeIsLeftWhole) {
    const struct {
        std::string page;
        LinkStyle style;
        const char* why;
    } cases[] = {
        {"<a href=mailto:a@x.org>a</a>" + Filler(960) + "<meta charset=windows-1252><p>Caf\xE9",
         LinkStyle::Classic,
         "windows-1252 from a <meta> in the first 1024 bytes; afterwards UTF-8 by default, then "
         "windows-1252 from a <meta> the parser meets"},
        {"<a href=mailto:a@x.org>a</a>" + Filler(960) + "<meta charset=windows-1252><p>Caf\xE9",
         LinkStyle::Modern,
         "windows-1252 from a <meta> in the first 1024 bytes; afterwards UTF-8 by default, then "
         "windows-1252 from a <meta> the parser meets"},
        // The classic line writes its content from script: a `<meta>` there is markup no more.
        {Filler(1100) + "<a href=mailto:a@x.org><meta charset=windows-1252>a</a><p>Caf\xE9",
         LinkStyle::Classic,
         "UTF-8 by default, then windows-1252 from a <meta> the parser meets; afterwards UTF-8 by "
         "default"},
    };
    for (const auto& c : cases) {
        const PageRewrite page = RewritePage(c.page, Style(c.style));
        EXPECT_EQ(page.rewritten, 0u);
        EXPECT_EQ(page.unreadable,
                  std::string("the link code would change how a browser decides its encoding: ") +
                      c.why);
    }
    // The same anchors after the first kilobyte and the declaration change nothing of it.
    const std::string kept = "<meta charset=windows-1252>" + Filler(1100) +
                             "<a href=mailto:a@x.org><meta charset=koi8-r>a</a>";
    EXPECT_EQ(RewritePage(kept, Style(LinkStyle::Modern)).rewritten, 1u);
}

} // namespace
