#include "site/html/mail_link_scan.h"
#include "site/rewrite/rewrite_page.h"

#include <gtest/gtest.h>

#include <string>

// Each way a browser reads "mailto:" out of an attribute value, and near misses.
TEST(MailLinkScan, FindsMailtoAsUrlParsingReadsIt) {
    const struct {
        const char* page;
        bool mayHold;
    } cases[] = {
        {"<a href=\"mailto:a@b\">", true},
        {"<a href=\"MaIlTo:a@b\">", true},
        {"<a href=\"m\ta\ni\rl\tto:a@b\">", true},
        {"<a href=\"&#109;&#x61;&#X69;&#0108;to&colon;a@b\">", true},
        {"<a href=\"&#109ailto:a@b\">", true}, // no semicolon
        {"<a href=\"ma&Tab;il&NewLine;to:\">", true},
        {"<a href=\"mail&#9;to&#13;&#10;:\">", true}, // references to the dropped ones
        {"<a href=\"&#77;AILTO&#58;\">", true},
        {"<a href=\"&#x4D;ailto:\">", true},
        {"<a href=\"mail to:a@b\">", false},     // a blank stays in the URL
        {"<a href=\"mail\fto:a@b\">", false},    // so does a form feed
        {"<a href=\"mai&shy;lto:a@b\">", false}, // a reference to another character
        {"<a href=\"&#x6dailto:a@b\">", false},  // the hex digits go on: U+06DA
        {"<a href=\"&Colon;mailto\">", false},   // no colon after it
        {"<a href=\"mailto\">", false},
        {"<a href=\"http://example.com/\">mail</a>", false},
        {"", false},
    };
    for (const auto& [page, mayHold] : cases)
        EXPECT_EQ(MayHoldMailto(page), mayHold) << page;
}

// The scan looks at several bytes at once: every spelling, and every near miss, is still read
// where it stands, at each offset from the page's first byte to its last.
TEST(MailLinkScan, ReadsEverySpellingAtEveryOffset) {
    const struct {
        const char* spelling;
        bool mayHold;
    } cases[] = {
        {"mailto:", true},
        {"MAILTO:", true},
        {"mAiLtO:", true},
        {"mail&#116;o:", true},
        {"mail&#x74;o:", true},
        {"mail&#116o:", true}, // the digits end at the `o`
        {"mailto&colon;", true},
        {"mailto&#58;", true},
        {"mailto&#x3A", true}, // at the page's end, without its semicolon
        {"&#x6D;ailto:", true},
        {"&#0000109;ailto:", true},
        {"&#109;&#97;&#105;&#108;&#116;&#111;&#58;", true},
        {"mai\tlto:", true},
        {"m\na\ri\tl&#9;t&Tab;o&NewLine;:", true},
        {"&mailto:", true}, // a `&` that spells nothing, then the scheme
        {"mmailto:", true},
        {"mai lto:", false},
        {"mailto", false}, // the page ends before the colon
        {"mailt", false},
        {"m", false},
        {"mailto;", false},
        {"mail&#1160;:", false},
        {"mail&#x74a;o:", false},
        {"mai&shy;lto:", false},
        {"&colon;", false},
        {"\355ailto:", false}, // 0xED, 0xCD, 0x8D: bytes a bit away from `m` or `M`
        {"\315ailto:", false},
        {"-ailto:", false},
        {"\railto:", false},
        {"\215ailto:", false},
    };
    for (const auto& [spelling, mayHold] : cases)
        for (const char filler : {'x', '\xED', 'l', 'n'})
            for (std::size_t before = 0; before <= 17; ++before)
                for (const char* after : {"", " x", "&m;&M;&m;"}) {
                    const std::string page = std::string(before, filler) + spelling + after;
                    EXPECT_EQ(MayHoldMailto(page), mayHold) << before << " before " << page;
                }
}

TEST(MailLinkScan, FindsStartTagsInAnyCase) {
    EXPECT_TRUE(MayHoldTag("<p><META charset=utf-8>", "meta"));
    EXPECT_TRUE(MayHoldTag("<NoScript>", "noscript"));
    EXPECT_FALSE(MayHoldTag("<p>meta</p>< meta>", "meta"));
    EXPECT_FALSE(MayHoldTag("<p>text<", "meta"));
}

// What the scans let through gives the result the trees give.
TEST(MailLinkScan, PagesWithoutMailLinksGetTheResultOfTheFullPath) {
    const std::string pages[] = {
        "<p>no links</p>",
        "<a href=\"&#109;ailto:ann@example.com\">Ann</a>",
        "<meta charset=\"iso-2022-jp\"><p>a page in a stateful encoding</p>",
        "<meta charset=\"shift_jis\"><p>a page in another encoding</p>",
        std::string("\xFF\xFE<\0p\0>\0", 8),
        "<noscript><noscript><noscript><p>deep</p></noscript></noscript></noscript>",
        "<a href=\"mai&#9;lto:ann@example.com\">Ann</a>",
        "<meta charset=\"shift_jis\"><a href=\"mailto:ann@example.com\">Ann</a>",
        // Escape sequences spell nothing: the decoder passes over them.
        "<meta charset=\"iso-2022-jp\"><a href=\"ma\x1b(Bilto:ann@example.com\">Ann</a>",
        std::string("\xFF\xFEm\0a\0i\0l\0t\0o\0:\0", 16),
    };
    for (const std::string& page : pages) {
        const PageRewrite quick = RewritePage(page, {});
        const PageRewrite full = RewritePageWithAllTrees(page, {});
        EXPECT_EQ(quick.rewritten, full.rewritten) << page;
        EXPECT_EQ(quick.unreadable, full.unreadable) << page;
        EXPECT_EQ(quick.content, full.content) << page;
        EXPECT_EQ(quick.leftAlone.size(), full.leftAlone.size()) << page;
    }
    EXPECT_EQ(RewritePage(pages[1], {}).rewritten, 1u);
    // A page in another encoding is left whole only when it has a mail link to leave.
    EXPECT_EQ(RewritePage(pages[2], {}).unreadable, "");
    EXPECT_EQ(RewritePage(pages[3], {}).unreadable, "");
    EXPECT_EQ(RewritePage(pages[6], {}).rewritten, 1u);
    EXPECT_EQ(RewritePage(pages[7], {}).rewritten, 1u);
    EXPECT_NE(RewritePage(pages[8], {}).unreadable, "");
}

// Where an address may stand in a page's bytes, the full path may find one: each page here with
// `true` holds one the full path hides or reports; with `false` the `@`s can be in none (an
// annotation, a decorator, no dot in the domain), and the full path finds none either.
TEST(MailLinkScan, TellsWhereAnAddressMayStandFromTheBytes) {
    const struct {
        std::string page;
        bool may;
    } cases[] = {
        {"<p>me@x.org</p>", true},
        {"<p>me&#64;x.org</p>", true},
        {"<p>me&commat;x&period;org</p>", true},
        {"<p title=\"me@x.org\">t</p>", true},
        {"<a href=\"/c?to=me%40x.org\">c</a>", true},
        {"<a href=\"/c?to=me@x%2Eorg\">c</a>", true},
        {"<a href=\"/c?to=me&#37;40x.org\">c</a>", true},
        {"<p>me<b>@x.org</b></p>", true},
        {"<p>me@x<b>.org</b></p>", true},
        {"<p>me@<!-- c -->x.org</p>", true},
        {"<script>var a = 'me@x.org';</script>", true},
        {"<!-- me@x.org -->", true},
        {"<svg><text>me<![CDATA[@x.org]]></text></svg>", true},
        {"<meta charset=windows-1252><p>caf\xE9@x.org</p>", true},
        // Shift_JIS: a character whose second byte is a backslash, then the `@`.
        {"<meta charset=shift_jis><p>\x83\x5C@x.org</p>", true},
        {"<meta charset=shift_jis><p>me@\x83\x5C.org</p>", true},
        {"<pre>@param name the name\n@return it</pre>", false},
        {"<code>@property\ndef x(self):</code>", false},
        {"<p>a @ b, (@home), me@localhost too</p>", false},
        {"<p>no address at all</p>", false},
        {"x@\xFF", false}, // a byte that is not ASCII last
        {"x@\xFF\x5C", false},
    };
    for (const auto& [page, may] : cases) {
        EXPECT_EQ(MayShowAddress(page), may) << page;
        const PageRewrite full = RewritePageWithAllTrees(page, {});
        EXPECT_EQ(full.hidden + full.leftVisible.size() > 0, may) << page;
        const PageRewrite quick = RewritePage(page, {});
        EXPECT_EQ(quick.content, full.content) << page;
        EXPECT_EQ(quick.leftVisible.size(), full.leftVisible.size()) << page;
    }
}
