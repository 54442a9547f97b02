// An anchor's content as the structure the modern script builds again.
#include "site/html/anchor_content.h"
#include "site/html/page_tree.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* page;      // one anchor
    const char* structure; // null when refused
    // Compared only when `structure` is null; rows that are built leave it null.
    const char* reason;
};

// GoogleTest prints a parameter with this when a case fails; without it the struct would be shown
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class Structure : public testing::TestWithParam<Case> {};

TEST_P(Structure, BuiltOrRefused) {
    const Case& c = GetParam();
    const PageScan scan = ScanPage(c.page);
    // Must hold before anchors[0] is read.
    ASSERT_EQ(scan.anchors.size(), 1u);
    std::string reason;
    const std::optional<std::string> structure =
        ContentStructure(*scan.tree, scan.anchors[0], reason);
    // A null `structure` is what marks a row as one to be refused.
    if (c.structure) {
        // ASSERT, so that an empty optional is not dereferenced on the next line.
        ASSERT_TRUE(structure) << reason;
        EXPECT_EQ(*structure, c.structure);
    } else {
        // The message is evaluated only when the check fails, that is when there is a structure to
        // print.
        EXPECT_FALSE(structure) << *structure;
        EXPECT_EQ(reason, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, Structure,
    testing::Values(
        Case{"SplitBySpans", "<a href=x>docs<span>&#64;</span>py<span>&#46;</span>org</a>",
             R"(["docs",["span",[],"@"],"py",["span",[],"."],"org"])", nullptr},
        Case{"AttributesInOrder",
             "<p><a href=x><em title='a \"b\" \\ c' class=k>e@x.org</em><br></a>",
             R"([["em",["title","a \"b\" \\ c","class","k"],"e@x.org"],["br",[]]])", nullptr},
        Case{"NestedAndCommentLeftOut",
             "<a href=x><b><i>a</i><!-- c@x.org -->@x.org</b>\n<img alt=m src=i.png></a>",
             R"([["b",[],["i",[],"a"],"@x.org"],"\u000a",["img",["alt","m","src","i.png"]]])",
             nullptr},
        Case{"ControlCharacters", "<a href=x><b>a\tb</b></a>", R"([["b",[],"a\u0009b"]])", nullptr},
        Case{"EventHandler", "<a href=x><b onclick=f()>a</b></a>", nullptr,
             "an event-handler attribute in its content"},
        Case{"Script", "<a href=x>a<script>f()</script></a>", nullptr, "a <script> in its content"},
        Case{"Template", "<a href=x><template>a</template></a>", nullptr,
             "an element in its content that a script cannot build as written"},
        Case{"CustomElement", "<a href=x><my-icon>a</my-icon></a>", nullptr,
             "an element in its content that a script cannot build as written"},
        Case{"Svg", "<a href=x><svg></svg></a>", nullptr,
             "SVG or MathML among the markup of its content"},
        Case{"OddAttributeName", "<a href=x><b \"q=1>a</b></a>", nullptr,
             "an attribute name in its content that a script cannot set"}));

} // namespace
