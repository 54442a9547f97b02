#include "site/html/page_tree.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::pair<std::size_t, std::size_t>> Texts(const PageTree& tree) {
    std::vector<std::pair<std::size_t, std::size_t>> texts;
    for (const SourceRange& range : tree.NoscriptText())
        texts.emplace_back(range.begin, range.end);
    return texts;
}

TEST(PageTree, NoscriptContentIsTextUpToItsEndTag) {
    // A start tag inside the text is text; `</noscript` needs a blank, `/` or `>` after it.
    const std::string page = "<noscript><noscript></noscriptx><p>a\nb</NOSCRIPT >"
                             "<noscript><iframe></noscript><a href=x>y</a>";
    const PageTree tree(page);
    ASSERT_TRUE(tree.Settled());
    EXPECT_EQ(Texts(tree), (std::vector<std::pair<std::size_t, std::size_t>>{{10, 38}, {60, 68}}));
    EXPECT_EQ(tree.Text().substr(10, 28), std::string(26, ' ') + "\n ");
    EXPECT_EQ(tree.Text().substr(38, 22), std::string_view(page).substr(38, 22));
    EXPECT_EQ(tree.Text().substr(68), std::string_view(page).substr(68));
}

TEST(PageTree, SameTreeOutsideTheReplacedRanges) {
    const std::string before = "<p class=k>x <a href=mailto:a@x.org>a</a> y</p>";
    const std::string after = "<p class=k>x <a href=f>new <b>code</b></a> y</p>";
    const std::vector<RewrittenRange> ranges{{{13, 41}, {13, 42}}};
    std::size_t at = 0;
    EXPECT_TRUE(SameTreeOutside(PageTree(before), PageTree(after), ranges, at));

    const std::string moved = "<p class=k>x <a href=f>new</a><b> y</p>";
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(moved), {{{13, 41}, {13, 30}}}, at));
    EXPECT_EQ(at, 41u); // where " y" stood
    const std::string longer = "<p class=k>x <a href=f>new</a> <a>y</a></p>";
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(longer), {{{13, 41}, {13, 39}}}, at));
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(after), {}, at));
}

} // namespace
