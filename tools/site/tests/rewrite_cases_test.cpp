// Pages whose mail links a rewrite must either replace faithfully or leave whole and report:
// each case is one page with one mail link, and what must become of it.
#include "site/rewrite/rewrite_page.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* page;
    const char* reason; // why the link is left alone; null when it must be rewritten
    unsigned line = 1;
    LinkStyle style = LinkStyle::Classic;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class RewriteCase : public testing::TestWithParam<Case> {};

TEST_P(RewriteCase, RewrittenOrLeftWithTheReason) {
    const Case& c = GetParam();
    RewriteOptions options;
    options.style = c.style;
    const PageRewrite page = RewritePage(c.page, options);
    // The shortcuts (no tree where none can matter, no second parse where the link code is
    // proven to leave the page alone) never change a result.
    const PageRewrite full = RewritePageWithAllTrees(c.page, options);
    EXPECT_EQ(page.content, full.content);
    EXPECT_EQ(page.rewritten, full.rewritten);
    EXPECT_EQ(page.leftAlone.size(), full.leftAlone.size());
    if (c.reason == nullptr) {
        EXPECT_EQ(page.rewritten, 1u);
        EXPECT_TRUE(page.leftAlone.empty()) << page.leftAlone[0].reason;
        const PageRewrite again = RewritePage(page.content, options);
        EXPECT_EQ(again.rewritten, 0u);
        EXPECT_TRUE(again.leftAlone.empty());
        return;
    }
    EXPECT_EQ(page.rewritten, 0u);
    ASSERT_EQ(page.leftAlone.size(), 1u);
    EXPECT_EQ(page.leftAlone[0].reason, c.reason);
    EXPECT_EQ(page.leftAlone[0].line, c.line);
}

constexpr const char* changesThePage = "the link code would change the page around it";
constexpr const char* keptOtherwise = "an attribute of it would be read otherwise in the link code";
constexpr const char* droppedInSelect =
    "the parser dropped this anchor, which a browser may keep as a link (in <select>)";

// Where the parser decides the anchor's extent otherwise than from its `<a` to its `</a>`.
INSTANTIATE_TEST_SUITE_P(
    Extent, RewriteCase,
    testing::Values(
        Case{"EndedByAParagraphEnd", "<p><a href=\"mailto:g@x.org\">Grace</p>\n<p>tail</p>",
             "ended by the end tag of another element"},
        Case{"SplitByABlock", "<a href=mailto:a@x.org><div>y</a>z", "no end tag"},
        Case{"FormattingLeftOpen", "<a href=mailto:a@x.org><b>y</a>z",
             "markup in it reaches outside it"},
        Case{"FormattingLeftOpenModern", "<a href=mailto:a@x.org><b>y</a>z",
             "markup in it reaches outside it", 1, LinkStyle::Modern},
        Case{"BodyAttributesInside", "<a href=mailto:a@x.org><body class=k>y</a>",
             "markup in it reaches outside it"},
        Case{"HtmlAttributesInside", "<a href=mailto:a@x.org><html lang=de>y</a>",
             "markup in it reaches outside it"},
        Case{"RepeatedAttribute", "<a href=mailto:a@x.org title=t\nhref=mailto:b@x.org>y</a>",
             "a repeated attribute"},
        Case{"RepeatedAttributeBeforeAnother", "<a href=mailto:a@x.org href/a>y</a>",
             "a repeated attribute"},
        // An attribute named from `=` on, after a quoted value: written after one without a
        // value it would become that one's value.
        Case{"EqualsNamedAfterOneWithoutValue", "<a a href=\"mailto:a@x.org\"=>y</a>",
             keptOtherwise},
        Case{"EqualsNamedAfterOneWithoutValueModern", "<a a href=\"mailto:a@x.org\"=>y</a>",
             keptOtherwise, 1, LinkStyle::Modern},
        Case{"EqualsNamedAlone", "<a href=\"mailto:a@x.org\"=>y</a>", nullptr},
        Case{"ClosedByTheNextAnchor", "<a href=http://x.org>a\n<b><a href=mailto:a@x.org>b</a></b>",
             "nested in another anchor", 2},
        // Which `</a>` ends an anchor around a table turns on rules of scope where parsers part
        // ways: one that holds an `</a>` it passed over is left alone.
        Case{"PassesOverAnEndTagInACell",
             "<a href=mailto:a@x.org><table><tr><td>c</a>d</td></tr></table>e</a>z",
             "an </a> inside it that does not end it"},
        Case{"PassesOverAnEndTagInACellModern",
             "<a href=mailto:a@x.org><table><tr><td>c</a>d</td></tr></table>e</a>z",
             "an </a> inside it that does not end it", 1, LinkStyle::Modern},
        Case{"PassesOverAnEndTagBetweenTags",
             "<a href=mailto:a@x.org><table><tr><td></a></td></tr></table>e</a>",
             "an </a> inside it that does not end it"},
        Case{"EndTagsInCommentsAndRawText",
             "<a href=mailto:a@x.org><!-- </a> --><script>'</a>'</script>"
             "<textarea></a></textarea>y</a>",
             nullptr},
        // A DocBook page's `<a id="x"/>` stays open to the end of the section: no link, so an
        // anchor in it (a table cell keeps them apart in the tree) or one that ends it is a
        // link of its own.
        Case{"InATargetlessAnchorFromDocBook",
             "<div class=\"informaltable\"><a id=\"contacts\"/><p>Write to</p>\n"
             "<table border=\"1\"><tr><td><a href=\"mailto:a@x.org\">Ann</a></td></tr>"
             "</table></div>",
             nullptr},
        Case{"InATargetlessAnchorFromDocBookModern",
             "<div class=\"informaltable\"><a id=\"contacts\"/><p>Write to</p>\n"
             "<table border=\"1\"><tr><td><a href=\"mailto:a@x.org\">Ann</a></td></tr>"
             "</table></div>",
             nullptr, 1, LinkStyle::Modern},
        Case{"EndsATargetlessAnchor", "<a id=x/>Intro <a href=mailto:a@x.org>Ann</a>", nullptr},
        Case{"InALinkAroundATargetlessAnchor",
             "<a href=http://x.org><table><tr><td><a id=x>q</a>\n"
             "<a href=mailto:a@x.org>Ann</a></td></tr></table></a>",
             "nested in another anchor", 2}));

// Where the link code would not stand where the anchor stood.
INSTANTIATE_TEST_SUITE_P(
    Surroundings, RewriteCase,
    testing::Values(
        Case{"FramesetAfterTheClassicLine", "<a href=mailto:a@x.org>y</a><frameset></frameset>",
             changesThePage},
        Case{"FramesetAfterModernText", "<a href=mailto:a@x.org>y</a><frameset></frameset>",
             nullptr, 1, LinkStyle::Modern},
        Case{"InATableCell", "<table><tr><td><a href=mailto:a@x.org>y</a></td></tr></table>",
             nullptr},
        // Content that changes the parser's state beyond the anchor without a node to show it:
        // a form closed inside, a formatting element's end tag used up by a copy made inside.
        Case{"FormClosedInside", "<form><a href=mailto:a@x.org>y</form>z</a><p>after",
             changesThePage},
        Case{"FormattingEndUsedUpInside", "<b>x<a href=mailto:a@x.org>y<b>z</a></b>v",
             changesThePage},
        Case{"RightAfterALetterOfTwoBytesInWindows1252",
             "<meta charset=windows-1252><p>caf\xE9<a href=mailto:a@x.org>y</a>", nullptr},
        Case{"PutBeforeATable", "<table><a href=mailto:a@x.org>y</a><tr><td>c</td></tr></table>",
             nullptr},
        Case{"AfterASvgParagraphEnd", "<svg><g></p></g></svg>\n<a href=mailto:a@x.org>y</a>",
             "at or after </p> or </br> inside <svg> or <math>", 2},
        Case{"AfterAMathLineBreakEnd",
             "<math><mrow></br></mrow></math><a href=mailto:a@x.org>y</a>",
             "at or after </p> or </br> inside <svg> or <math>"},
        // Link code of the classic style takes the break away into its script: a second run
        // would then find the next anchor no longer after one.
        Case{"HoldingASvgLineBreakEnd", "<a href=mailto:a@x.org><svg></br></svg></a>",
             "at or after </p> or </br> inside <svg> or <math>"},
        // Browsers leave the foreign element at the break: the anchor after it is the page's,
        // not the MathML or SVG element the parser makes of it.
        Case{"MathMlAnchorAfterAMathParagraphEnd",
             "<math></p><foo><a href=\"mailto:a@x.org\">y</a>",
             "at or after </p> or </br> inside <svg> or <math>"},
        Case{"MathMlAnchorAfterAMathLineBreakEnd",
             "<math></br><foo><a href=\"mailto:a@x.org\">y</a>",
             "at or after </p> or </br> inside <svg> or <math>"},
        Case{"SvgAnchorAfterASvgParagraphEnd", "<svg></p><foo><a href=\"mailto:a@x.org\">y</a>",
             "at or after </p> or </br> inside <svg> or <math>"},
        Case{"AfterAParagraphEndInForeignObject",
             "<svg><foreignObject></p></foreignObject></svg><a href=mailto:a@x.org>y</a>",
             nullptr}));

// Links to a browser with script that are no place for link code, and links found only as
// such a browser reads the page.
INSTANTIATE_TEST_SUITE_P(
    Places, RewriteCase,
    testing::Values(
        Case{"InsideNoscript", "<noscript><p><a href=mailto:a@x.org>a</a></noscript>",
             "inside <noscript>"},
        Case{"InsideNoscriptInHead",
             "<head><noscript>\n<a href=mailto:a@x.org>a</a></noscript></head>",
             "inside <noscript>", 2},
        Case{"AfterANoscriptThatOpensAFrame",
             "<noscript><iframe></noscript><a href=\"mailto:a@x.org\">y</a>", nullptr},
        Case{"AfterANoscriptThatOpensAFrameModern",
             "<noscript><iframe></noscript><a href=\"mailto:a@x.org\">y</a>", nullptr, 1,
             LinkStyle::Modern},
        Case{"SvgLink", "<svg><a href=\"mailto:a@x.org\"><text>y</text></a></svg>", "an SVG link"},
        Case{"SvgXlink", "<svg>\n<a xlink:href=\" MAILTO:a@x.org\"><text>y</text></a></svg>",
             "an SVG link", 2},
        Case{"MathMlLink", "<math><mrow href=\"mailto:a@x.org\"><mi>y</mi></mrow></math>",
             "a MathML link"},
        Case{"InsideTemplate", "<template><a href=mailto:a@x.org>y</a></template>",
             "inside <template>"},
        Case{"ImageMapArea",
             "<map name=m>\n<area shape=rect coords=0,0,9,9 href=\" mailto:a@x.org\"></map>",
             "an image map's <area>", 2},
        // The parser drops an anchor in a <select>; today's browsers keep it as a link.
        Case{"DroppedInSelect", "<select><option>o\n<a href=\"mailto:a@x.org\">y</a></select>",
             droppedInSelect, 2},
        Case{"DroppedInSelectByReference",
             "<select>\n\n<A HREF=\"&#109;ailto:a@x.org\">y</A></select>", droppedInSelect, 3},
        Case{"DroppedInSelectModern", "<select><a href=mailto:a@x.org>y</a></select>",
             droppedInSelect, 1, LinkStyle::Modern}));

// Targets a browser follows as mailto: however they are written.
INSTANTIATE_TEST_SUITE_P(
    Targets, RewriteCase,
    testing::Values(Case{"TabInTheScheme", "<a href=\"mail&#9;to:a@x.org\">y</a>", nullptr},
                    Case{"NewlinesAndBlanks", "<a href=\"\n\f mail\nto:a@x.\r\norg\t\">y</a>",
                         nullptr},
                    Case{"ControlCharacters", "<a href=\"\x01mailto:a@x.org\">y</a>",
                         "control characters in its target"}));

// Kept attributes that the link code writes too.
INSTANTIATE_TEST_SUITE_P(
    Clashes, RewriteCase,
    testing::Values(
        Case{"OwnMouseOver", "<a href=mailto:a@x.org onmouseover=\"x()\">y</a>",
             "its onmouseover attribute clashes with the link code"},
        Case{"OwnMouseOverModern", "<a href=mailto:a@x.org onmouseover=\"x()\">y</a>", nullptr, 1,
             LinkStyle::Modern},
        Case{"ModernAttributes", "<a data-mirevox-text=1 href=mailto:a@x.org>y</a>",
             "its data-mirevox-text attribute clashes with the link code", 1, LinkStyle::Modern},
        // Link code only where the target is the decoy: elsewhere a clash.
        Case{"ModernTargetOfAnotherAddress", "<a data-mirevox=1 href=mailto:a@x.org>y</a>",
             "its data-mirevox attribute clashes with the link code", 1, LinkStyle::Modern},
        Case{"ClassicArrayOfAnotherAddress",
             "<a href=mailto:a@x.org onmouseover=\"t = new Array('b')\">y</a>",
             "its onmouseover attribute clashes with the link code"}));

// The modern element keeps content without an address as written; it can hide an address only
// in content of text alone.
INSTANTIATE_TEST_SUITE_P(
    ModernContent, RewriteCase,
    testing::Values(
        Case{"ImageAndLineBreak", "<a href=mailto:a@x.org><img alt=m src=m.png>Line<br>2</a>",
             nullptr, 1, LinkStyle::Modern},
        // Its nodes go into the element as a structure the script builds.
        Case{"AddressAmongMarkup", "<a href=mailto:a@x.org><b>a@x.org</b></a>", nullptr, 1,
             LinkStyle::Modern},
        Case{"AddressInAnAttribute", "<a href=mailto:a@x.org><img alt=\"a@x.org\"></a>", nullptr, 1,
             LinkStyle::Modern},
        Case{"EncodedAddressInAnAttribute",
             "<a href=mailto:a@x.org><img src=\"m.png?to=a%40x.org\"></a>", nullptr, 1,
             LinkStyle::Modern},
        Case{"SplitBySpans",
             "<a href=\"mailto:docs&#64;python&#46;org\">docs<span>&#64;</span>"
             "python<span>&#46;</span>org</a>",
             nullptr, 1, LinkStyle::Modern},
        // What a built node would not do as the written one does.
        Case{"EventHandlerAmongMarkup",
             "<a href=mailto:a@x.org><b onclick=\"go()\">a@x.org</b></a>",
             "an event-handler attribute in its content", 1, LinkStyle::Modern},
        Case{"ScriptAmongMarkup", "<a href=mailto:a@x.org>a@x.org<script>n()</script></a>",
             "a <script> in its content", 1, LinkStyle::Modern},
        Case{"SvgAmongMarkup", "<a href=mailto:a@x.org>a@x.org<svg><circle r=1></circle></svg></a>",
             "SVG or MathML among the markup of its content", 1, LinkStyle::Modern}));

} // namespace
