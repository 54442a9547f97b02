#include "site/find/address_finders.h"
#include "site/html/gumbo_memory.h"
#include "site/html/parse_bounds.h"
#include "site/html/parsed_page.h"
#include "site/rewrite/rewrite_page.h"

#include <gtest/gtest.h>

namespace {

std::string Repeated(std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += unit;
    return out;
}

std::string Attributes(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += " d" + std::to_string(i) + "=x";
    return out;
}

const std::string link = "<a href=\"mailto:me@x.org\">me</a>";
const std::string deep = "nested deeper than 512 elements";
const std::string crowded = "more than 256 attributes on one tag";
const std::string reopened = "the parser's tree would take the square of the page's size "
                             "(formatting elements reopened over and over)";

// Paragraphs each opening one more formatting element, none closed: a tree builder reopens all
// of them in every paragraph.
std::string FormattingReopened(std::size_t paragraphs) {
    std::string out;
    for (std::size_t i = 0; i < paragraphs; ++i)
        out += "<p><b class=c" + std::to_string(i) + ">x\n";
    return out;
}

// Markup as authors write it, end tags left out where the tree builder implies them, SVG of
// self-closed elements, formatting that paragraphs reopen: however long, never too deep.
TEST(ParseBounds, PagesAsAuthorsWriteThemStayWithin) {
    const std::string pages[] = {
        Repeated("<p>text", 2000),
        Repeated("<p>text<div>block</div>", 2000),
        Repeated("<ul><li>one<li>two</ul>", 2000),
        "<ul>" + Repeated("<li><div>item</div>", 2000) + "</ul>",
        "<dl>" + Repeated("<dt>term<dd>meaning", 2000) + "</dl>",
        "<table>" + Repeated("<tr><td>a<td>b<th>c", 2000) + "</table>",
        Repeated("<table><tbody><tr><td>a</table>", 2000),
        "<select>" + Repeated("<option>a<optgroup><option>b", 2000) + "</select>",
        Repeated("<h1>a<h2>b</h2>", 2000),
        "<svg>" + Repeated("<path d='M0 0'/><g><rect/></g>", 2000) + "</svg>",
        Repeated("<svg><circle r=1 /></svg><br><img src=x><input><hr>", 2000),
        Repeated("<p><b>bold <i>both</b> italic</i></p>", 2000),
        Repeated("<p><font face=x>text</p>", 2000),
        Repeated("<a href=x>a<a href=y>b", 2000),
        Repeated("<form><input></form>", 2000),
        Repeated("<script>if (a<b) document.write('<div><div><div>')</script>", 2000),
        Repeated("<!-- <div> --><textarea><div></textarea><title><div></title>", 2000),
        Repeated("<ruby>a<rb>b<rt>c<rp>d</ruby>", 2000),
        Repeated("<button>a<button>b", 2000),
        Repeated("<span>a<div>b</div></span>", 2000),
        "<div>" + Repeated("<p>", 600) + "</div>" + Repeated("<div>", 500) +
            Repeated("</div>", 500),
        "<span" + Attributes(256) + ">x</span>",
    };
    for (const std::string& page : pages)
        EXPECT_EQ(ParseBoundPassed(page).reason, "") << page.substr(0, 80);
}

// Nesting that the parser keeps, however the markup reaches it: the estimate does not fall
// short of it, and finds the tag that went deeper.
TEST(ParseBounds, NestingThatTheParserKeepsIsCounted) {
    const struct {
        std::string unit;        // repeated 600 times
        std::size_t units, into; // where the tag that goes deeper stands
    } cases[] = {
        {"<div>", 512, 0},
        {"<div/>", 512, 0},             // a slash does not end an HTML element
        {"<span><div></span>", 256, 0}, // the span's end tag cannot reach past the div
        {"<li><ul></li>", 256, 0},      // nor an item's past the list inside it
        {"<li><section>", 256, 0},      // nor a new item's past a section
        {"<b><div></b>", 511, 3},       // formatting ends, the block stays open
        {"<form><div></form>", 511, 6},
        {"<a href=mailto:a@x.org><b>x</a>", 511, 23}, // reopened formatting nests
        {"<table><td><div>", 170, 11},
        {"<svg><g>", 256, 0},
        {"<template><div></div>", 511, 10},
        {"<div><template></div>", 256, 0},
        // Names no rule names, each an element of its own; capitals as the tokenizer lowers them.
        {"<x-a><x-b></x-b>", 511, 5},
        {"<DiV><Span></SPAN>", 511, 5},
    };
    for (const auto& [unit, units, into] : cases) {
        const std::string page = "<!DOCTYPE html><body>" + Repeated(unit, 600);
        const ParseBound bound = ParseBoundPassed(page);
        EXPECT_EQ(bound.reason, deep) << unit;
        EXPECT_EQ(bound.offset, 21 + units * unit.size() + into) << unit;
    }
}

TEST(ParseBounds, AttributesAreCountedOnEveryTag) {
    for (const std::string& tag :
         {"<a" + Attributes(257) + ">", "<a" + Attributes(257) + "/>",
          "</a" + Attributes(257) + ">", "<a" + Repeated(" x=\"1 2 > 3\"", 257) + ">"}) {
        const ParseBound bound = ParseBoundPassed("<p>x</p>" + tag);
        EXPECT_EQ(bound.reason, crowded) << tag;
        EXPECT_EQ(bound.offset, 8u) << tag;
    }
    // Attribute-like text in a value or a comment is no attribute.
    EXPECT_EQ(
        ParseBoundPassed("<a title=\"" + Attributes(300) + "\"><!--<a" + Attributes(300) + "-->")
            .reason,
        "");
}

// The hostile shapes at a size the parser still reads in time are rewritten as before; a bound
// passed leaves the page whole, reported at the line of the tag that passed it.
TEST(ParseBounds, RewriteLeavesAPageBeyondThemWholeWithItsLine) {
    const struct {
        std::string page;
        std::string reason;
        unsigned line;
        std::size_t rewritten;
    } cases[] = {
        {Repeated("<div>\n", 500) + link, "", 0, 1},
        {"\n" + Repeated("<div>\n", 600) + link, deep, 514, 0},
        {"<a href=\"mailto:me@x.org\"" + Attributes(255) + ">me</a>", "", 0, 1},
        {"<p>\n<a href=\"mailto:me@x.org\"" + Attributes(256) + ">me</a>", crowded, 2, 0},
        {Repeated(link + "\n", 3000), "", 0, 3000},
        {Repeated("<a href=mailto:a@x.org><b>x</a>\n", 600), deep, 512, 0},
        // Each paragraph reopens every formatting element before it: nodes by the square of
        // the page's size, a few hundred thousand here, that no nesting estimate sees.
        {FormattingReopened(3000) + link, reopened, 0, 0},
        {FormattingReopened(100) + link, "", 0, 1},
    };
    for (const auto& [page, reason, line, rewritten] : cases) {
        for (const LinkStyle style : {LinkStyle::Classic, LinkStyle::Modern}) {
            RewriteOptions options;
            options.style = style;
            const PageRewrite result = RewritePage(page, options);
            EXPECT_EQ(result.unreadable, reason) << page.substr(0, 80);
            EXPECT_EQ(result.unreadableLine, line) << page.substr(0, 80);
            EXPECT_EQ(result.rewritten, rewritten) << page.substr(0, 80);
            EXPECT_EQ(RewritePageWithAllTrees(page, options).unreadable, reason);
        }
    }
    // Nothing to hide on it: no reading needed, nothing to report.
    EXPECT_EQ(RewritePage(Repeated("<div>", 600), {}).unreadable, "");
    EXPECT_EQ(RewritePageWithAllTrees(Repeated("<div>", 600), {}).unreadable, "");
}

TEST(ParseBounds, AParseThatWouldPassItsMemoryBudgetIsGivenUp) {
    GumboMemory memory(GumboMemory::chunkSize / 2);
    const GumboOptions options = memory.Options();
    const std::string page = Repeated("<p>x</p>", 100000);
    EXPECT_THROW(gumbo_parse_with_options(&options, page.data(), page.size()), ParseBudgetPassed);
    // A page as authors write it, of the same size, stays far within its own.
    GumboMemory ample(GumboMemory::BudgetFor(page.size()));
    const GumboOptions within = ample.Options();
    EXPECT_NE(gumbo_parse_with_options(&within, page.data(), page.size()), nullptr);
}

TEST(ParseBounds, CheckSaysWhenTheDocumentTextWasNotRead) {
    PageText text;
    std::string reason;
    // An address in the text, so that only the tree can tell whether it is there.
    const std::string page = FormattingReopened(3000) + link + "<p>me@x.org";
    ASSERT_TRUE(PageTextAsUtf8(page, text, reason)) << reason;
    try {
        FindStatically(text.text, std::move(text.tree), true);
        ADD_FAILURE() << "the document's text was read whole";
    } catch (const ParseBudgetPassed& passed) {
        EXPECT_EQ(passed.what(), reopened);
    }
}

TEST(ParseBounds, CheckGetsTheTextOfAPageBeyondThemAndWhy) {
    PageText text;
    std::string reason;
    const std::string page = "<meta charset=utf-8>\n" + Repeated("<div>", 600) + link;
    ASSERT_TRUE(PageTextAsUtf8(page, text, reason)) << reason;
    EXPECT_EQ(text.unparsed, deep);
    EXPECT_EQ(text.unparsedLine, 2u);
    EXPECT_EQ(text.text, page);
    EXPECT_EQ(text.tree, nullptr);
    PageText within;
    ASSERT_TRUE(PageTextAsUtf8(Repeated("<div>", 500) + link, within, reason));
    EXPECT_EQ(within.unparsed, "");
}

} // namespace
