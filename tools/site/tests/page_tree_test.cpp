#include "site/html/page_tree.h"

#include <gtest/gtest.h>

namespace {

// Turns the ranges into pairs, which compare with a literal list and print when they differ.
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
    // The newline at offset 36 survives the blanking and the length stays 28, so offsets and line
    // numbers still fit the page.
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
    // The open <b> takes in the " y" after the range.
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(moved), {{{13, 41}, {13, 30}}}, at));
    EXPECT_EQ(at, 41u); // where " y" stood
    const std::string longer = "<p class=k>x <a href=f>new</a> <a>y</a></p>";
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(longer), {{{13, 41}, {13, 39}}}, at));
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(after), {}, at));
}

// Runs of text replaced inside one text node: the text around each new element must be the
// node's text around the run, each piece where it stood, and each element whole in its range.
TEST(PageTree, SameTreeOutsideRunsOfText) {
    const std::string before = "<p>x me&#64;x.org y a@b.org</p><p>z</p>";
    //                          0123456789012345678901234567890
    const std::string span = "<span>s</span>";
    const std::string after = "<p>x " + span + " y " + span + "</p><p>z</p>";
    // "me@x.org" is characters 2 to 10 of the node's text "x me@x.org y a@b.org", "a@b.org" 13
    // to 20.
    const std::vector<RewrittenRange> runs{{{5, 17}, {5, 19}, {2, 10}},
                                           {{20, 27}, {22, 36}, {13, 20}}};
    std::size_t at = 0;
    EXPECT_TRUE(SameTreeOutside(PageTree(before), PageTree(after), runs, at));

    // The text around an element must be the node's own around the run.
    const std::string otherText = "<p>x " + span + " Y " + span + "</p><p>z</p>";
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(otherText), runs, at));
    // An element that is not whole in its range, or one run not replaced at all.
    const std::string open = "<p>x <span>s</span> y <span>s</p><p>z</p>";
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(open), runs, at));
    const std::string one = "<p>x " + span + " y a@b.org</p><p>z</p>";
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(one),
                                 {{{5, 17}, {5, 19}, {2, 10}}, {{20, 27}, {22, 29}, {13, 20}}},
                                 at));
    // An element that changes what follows it.
    const std::string block = "<p>x <div>s</div> y " + span + "</p><p>z</p>";
    EXPECT_FALSE(SameTreeOutside(PageTree(before), PageTree(block),
                                 {{{5, 17}, {5, 17}, {2, 10}}, {{20, 27}, {20, 34}, {13, 20}}},
                                 at));
}

} // namespace
