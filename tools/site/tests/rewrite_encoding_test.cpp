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

// A declaration that the browser meets only while parsing is obeyed all the same: the page is
// read, and rewritten, as windows-1252.
TEST(RewriteEncoding, LateDeclarationIsObeyed) {
    const std::string head = Filler(1100) + "<meta charset=windows-1252><p>";
    const PageRewrite page = RewritePage(head + "<a href=\"mailto:j\xFCrgen@x.org\">J\xFCrgen</a>",
                                         Style(LinkStyle::Classic));
    ASSERT_EQ(page.rewritten, 1u) << page.unreadable;
    EXPECT_EQ(page.content,
              head + BuildLinkCode("j\xFCrgen@x.org", "mailto:f@x.invalid", "J\xFCrgen", ItemUnit::Byte));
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
        {"<meta charset=windows-1252><p>Caf\xE9", "<meta charset=windows-1252><p>Caf\xC3\xA9",
         true},
        {"<meta charset=utf-8><p>Caf\xC3\xA9", "<meta charset=utf-8><p>Caf\xC3\xA9", true},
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
