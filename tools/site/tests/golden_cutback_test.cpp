// The golden rewrite of the fixture site against the site itself: with each new element cut
// back to the anchor or the address in text it replaced, and the modern style's script tag taken
// out, every page must be the original byte for byte.
#include "linkcode/modern.h"
#include "site/files/site_files.h"
#include "site/html/html_anchors.h"
#include "site/html/page_charset.h"
#include "site/html/page_tree.h"
#include "site/html/text_addresses.h"
#include "site/rewrite/splice.h"
#include "site/walk/site_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <utility>

namespace {

// A failed read is recorded and the test goes on with whatever `bytes` holds, because a fatal
// assertion cannot be used in a function that returns a value.
std::string Read(const std::string& path) {
    std::string bytes;
    std::string reason;
    EXPECT_TRUE(ReadWholeFile(path, bytes, reason)) << path << ": " << reason;
    return bytes;
}

// The page's anchors with offsets into the whole file (after any byte-order mark).
std::vector<Anchor> AnchorsOf(const std::string& bytes) {
    const std::size_t mark = SniffEncoding(bytes).markLength;
    std::vector<Anchor> anchors = ScanPage(std::string_view(bytes).substr(mark)).anchors;
    // Only `element` is shifted. The other ranges of an anchor still count from after the mark, so
    // they must not be used on the whole file.
    for (Anchor& anchor : anchors) {
        anchor.element.begin += mark;
        anchor.element.end += mark;
    }
    return anchors;
}

// Has to pick out exactly the anchors that the golden pages replace; the rest are compared as they
// stand.
bool WasRewritten(const Anchor& anchor) {
    return anchor.href && MailtoAddress(*anchor.href) && anchor.repair == AnchorRepair::None &&
           anchor.place == AnchorPlace::Page;
}

// The elements that show an address in text, in either style, where they stand in `page`.
std::vector<SourceRange> TextElements(std::string_view page) {
    std::vector<SourceRange> found;
    for (const auto& [open, close] :
         {std::pair<std::string_view, std::string_view>{"<span data-mirevox-text=", "</span>"},
          {"<SCRIPT>text = new Array(", "</SCRIPT>"}})
        for (std::size_t at = page.find(open); at != std::string_view::npos;
             at = page.find(open, at + 1)) {
            // The classic line's own script stands in an anchor: `<SCRIPT>` right after `">`.
            if (at >= 2 && page.substr(at - 2, 2) == "\">")
                continue;
            found.push_back({at, page.find(close, at) + close.size()});
        }
    std::sort(found.begin(), found.end(),
              [](const SourceRange& a, const SourceRange& b) { return a.begin < b.begin; });
    return found;
}

// The addresses in the page's text that an element may take the place of.
std::vector<SourceRange> HiddenAddresses(const std::string& bytes) {
    const PageScan scan = ScanPage(bytes);
    std::vector<SourceRange> found;
    for (const TextAddress& address : AddressesInPage(bytes, scan))
        if (address.where.empty())
            found.push_back(address.written);
    return found;
}

// The script tags that load the link script, relative to the page, where they stand in `bytes`.
std::vector<Replacement> ScriptTagsCut(const std::string& bytes) {
    static const std::regex tag(R"(<script src="(\.\./)*mirevox-link\.js" defer></script>)");
    std::vector<Replacement> cut;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), tag);
         it != std::sregex_iterator(); ++it)
        cut.push_back({static_cast<std::size_t>(it->position()),
                       static_cast<std::size_t>(it->position() + it->length()), ""});
    return cut;
}

struct GoldenStyle {
    const char* folder;
    bool loadsScript; // each rewritten page gets one script tag
};

class GoldenRewrite : public testing::TestWithParam<GoldenStyle> {};

TEST_P(GoldenRewrite, OnlyTheAnchorsChanged) {
    const std::string site = MIREVOX_FIXTURE_DIR "/site";
    const std::string golden = std::string(MIREVOX_FIXTURE_DIR "/") + GetParam().folder;
    const HtmlFileList pages = ListHtmlFiles({site});
    ASSERT_GE(pages.files.size(), 8u);
    std::size_t rewritten = 0;
    std::size_t hiddenTexts = 0;
    for (const SitePage& page : pages.files) {
        const std::string& path = page.path;
        SCOPED_TRACE(path);
        const std::string original = Read(path);
        const std::string changed = Read(golden + path.substr(site.size()));
        const std::vector<Anchor> before = AnchorsOf(original);
        const std::vector<Anchor> after = AnchorsOf(changed);
        ASSERT_EQ(before.size(), after.size());
        std::vector<Replacement> cutBack;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (!WasRewritten(before[i]))
                continue;
            EXPECT_EQ(after[i].href, "mailto:harvest.me@spamtrap.invalid");
            const SourceRange was = before[i].element;
            cutBack.push_back({after[i].element.begin, after[i].element.end,
                               original.substr(was.begin, was.end - was.begin)});
        }
        rewritten += cutBack.size();
        const std::vector<SourceRange> made = TextElements(changed);
        const std::vector<SourceRange> hidden = SniffEncoding(original).markLength == 0
                                                    ? HiddenAddresses(original)
                                                    : std::vector<SourceRange>{};
        ASSERT_EQ(made.size(), hidden.size());
        for (std::size_t i = 0; i < made.size(); ++i)
            cutBack.push_back({made[i].begin, made[i].end,
                               original.substr(hidden[i].begin, hidden[i].end - hidden[i].begin)});
        hiddenTexts += made.size();
        ASSERT_TRUE(ScriptTagsCut(original).empty());
        const std::vector<Replacement> tags = ScriptTagsCut(changed);
        EXPECT_EQ(tags.size(), GetParam().loadsScript && !cutBack.empty() ? 1u : 0u);
        cutBack.insert(cutBack.end(), tags.begin(), tags.end());
        std::sort(cutBack.begin(), cutBack.end(),
                  [](const Replacement& a, const Replacement& b) { return a.begin < b.begin; });
        EXPECT_EQ(Splice(changed, cutBack), original);
    }
    EXPECT_EQ(rewritten, 16u);
    EXPECT_EQ(hiddenTexts, 2u);
    if (GetParam().loadsScript) {
        EXPECT_EQ(Read(golden + "/mirevox-link.js"), ModernLinkScript());
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, GoldenRewrite,
                         testing::Values(GoldenStyle{"golden-classic", false},
                                         GoldenStyle{"golden-modern", true}),
                         [](const testing::TestParamInfo<GoldenStyle>& style) {
                             return style.param.loadsScript ? "modern" : "classic";
                         });

} // namespace
