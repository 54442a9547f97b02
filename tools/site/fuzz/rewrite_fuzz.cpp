// The rewrite of one page, on any bytes: the first byte picks the style (and, for the modern
// one, whether the script tag is added), the rest is the page. Checked for UTF-8 pages: the
// script tag is added once at most, and with it taken out, every changed range is exactly one
// anchor from its `<a` to its own
// `</a>`, cutting each new element back gives the page byte for byte, the new page parses to
// the same tree outside the new elements, every mail link not rewritten is reported, and a
// second rewrite changes nothing. On every page, the result equals the one reached with all
// trees built (no byte scan deciding that a tree cannot matter).
#include "site/html/html_anchors.h"
#include "site/html/page_charset.h"
#include "site/html/page_tree.h"
#include "site/html/parsed_page.h"

#include "site/rewrite/rewrite_page.h"
#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr std::string_view decoy = "decoy.fuzz@x.invalid";
constexpr std::string_view target = "mailto:decoy.fuzz@x.invalid"; // the new elements' href
constexpr std::string_view scriptUrl = "fuzz-mirevox-link.js";

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "rewrite_fuzz: %s\n", what);
        std::abort();
    }
}

bool IsMailLink(const Anchor& anchor) {
    return anchor.href && (MailtoAddress(*anchor.href) || anchor.mailTargetUnsure);
}

std::string_view Slice(std::string_view text, SourceRange range) {
    return text.substr(range.begin, range.end - range.begin);
}

// Whether the anchor is written as `<a` ... `</a` ... `>`, its end tag where its content ends.
bool IsWholeAnchor(std::string_view page, const Anchor& anchor) {
    const std::string_view start = Slice(page, {anchor.element.begin, anchor.content.begin});
    const std::string_view end = Slice(page, {anchor.content.end, anchor.element.end});
    return start.size() > 2 && strncasecmp(start.data(), "<a", 2) == 0 && end.size() > 3 &&
           strncasecmp(end.data(), "</a", 3) == 0 &&
           std::string_view("\t\n\f\r />").find(end[3]) != std::string_view::npos &&
           end.back() == '>';
}

// The tree as text, each rewritten anchor (by where it starts) one mark without its content:
// a second reading of "the same tree outside the anchors", apart from the comparison the
// rewrite itself uses.
std::string Outline(const GumboNode* document, const std::vector<std::size_t>& anchorStarts) {
    std::string out;
    std::vector<const GumboNode*> pending{document};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr) {
            out += ")";
            continue;
        }
        if (node->type == GUMBO_NODE_DOCUMENT) {
            out += std::string("#doc ") + node->v.document.name + "(";
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement& element = node->v.element;
            if (element.tag == GUMBO_TAG_A && element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                (node->parse_flags & GUMBO_INSERTION_BY_PARSER) == 0 &&
                std::find(anchorStarts.begin(), anchorStarts.end(), element.start_pos.offset) !=
                    anchorStarts.end()) {
                out += "[rewritten]";
                continue;
            }
            GumboStringPiece name = element.original_tag;
            if (element.tag == GUMBO_TAG_UNKNOWN && name.length > 0)
                gumbo_tag_from_original_text(&name);
            out += "<" + std::to_string(element.tag_namespace) + ":" +
                   (element.tag == GUMBO_TAG_UNKNOWN ? std::string(name.data, name.length)
                                                     : gumbo_normalized_tagname(element.tag));
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto* a = static_cast<const GumboAttribute*>(element.attributes.data[i]);
                out += std::string(" ") + a->name + "=\"" + a->value + "\"";
            }
            out += ">(";
        } else {
            out += "{" + std::to_string(node->type) + ":" + node->v.text.text + "}";
            continue;
        }
        pending.push_back(nullptr);
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    return out;
}

// `changed`: the rewritten page without the script tag.
void CheckRewrite(std::string_view page, const PageRewrite& rewrite, const std::string& changed) {
    const PageScan before = ScanPage(page);
    std::size_t mailLinks = 0;
    for (const Anchor& anchor : before.anchors)
        mailLinks += IsMailLink(anchor) ? 1 : 0;
    Require(mailLinks == rewrite.rewritten + rewrite.leftAlone.size(),
            "a mail link neither rewritten nor reported");
    if (rewrite.rewritten == 0)
        return;

    const PageScan after = ScanPage(changed);
    std::vector<RewrittenRange> ranges;
    std::size_t inPage = 0;
    std::size_t inChanged = 0;
    for (const Anchor& made : after.anchors) {
        if (made.place != AnchorPlace::Page || made.href != target)
            continue;
        // The bytes up to the new element are the page's, and the page has an anchor where
        // the new element starts.
        const std::size_t gap = made.element.begin - inChanged;
        Require(page.substr(inPage, gap) == std::string_view(changed).substr(inChanged, gap),
                "bytes outside the anchors changed");
        const std::size_t begin = inPage + gap;
        const Anchor* replaced = nullptr;
        for (const Anchor& anchor : before.anchors)
            if (anchor.element.begin == begin && anchor.place == AnchorPlace::Page)
                replaced = &anchor;
        Require(replaced != nullptr, "a new element where no anchor stood");
        Require(IsWholeAnchor(page, *replaced), "a range that is not one anchor was replaced");
        ranges.push_back({replaced->element, made.element});
        inPage = replaced->element.end;
        inChanged = made.element.end;
    }
    Require(ranges.size() == rewrite.rewritten, "new elements are not the rewritten anchors");
    Require(page.substr(inPage) == std::string_view(changed).substr(inChanged),
            "bytes after the last anchor changed");
    std::vector<std::size_t> beforeStarts;
    std::vector<std::size_t> afterStarts;
    for (const RewrittenRange& range : ranges) {
        beforeStarts.push_back(range.before.begin);
        afterStarts.push_back(range.after.begin);
    }
    Require(Outline(before.tree->Document(), beforeStarts) ==
                Outline(after.tree->Document(), afterStarts),
            "the tree changed outside the rewritten anchors");
}

bool SameResult(const PageRewrite& a, const PageRewrite& b) {
    if (a.content != b.content || a.rewritten != b.rewritten || a.unreadable != b.unreadable ||
        a.leftAlone.size() != b.leftAlone.size())
        return false;
    for (std::size_t i = 0; i < a.leftAlone.size(); ++i)
        if (a.leftAlone[i].line != b.leftAlone[i].line ||
            a.leftAlone[i].reason != b.leftAlone[i].reason)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    RewriteOptions options;
    options.style = (data[0] & 1) != 0 ? LinkStyle::Modern : LinkStyle::Classic;
    options.fakeAddress = std::string(decoy);
    if (options.style == LinkStyle::Modern && (data[0] & 2) != 0)
        options.scriptUrl = std::string(scriptUrl);
    const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (page.find("decoy.fuzz") != std::string_view::npos ||
        page.find(scriptUrl) != std::string_view::npos)
        return 0; // the decoy marks the new elements, the URL the added tag

    const PageRewrite rewrite = RewritePage(page, options);
    Require(SameResult(rewrite, RewritePageWithAllTrees(page, options)),
            "the shortcut changed the result");
    if (!rewrite.unreadable.empty() || rewrite.rewritten == 0)
        return 0;
    const PageRewrite again = RewritePage(rewrite.content, options);
    Require(again.rewritten == 0, "a second rewrite changed the page");

    // The byte checks need the text parsed to be the page's own bytes: a UTF-8 page.
    PageText text;
    std::string reason;
    if (SniffEncoding(page).markLength == 0 && PageTextAsUtf8(page, text, reason) &&
        text.text == page) {
        std::string changed = rewrite.content;
        Require(rewrite.addedTag.empty() == options.scriptUrl.empty(),
                "the script tag missing, or added unasked");
        if (!rewrite.addedTag.empty()) {
            const std::size_t at = changed.find(rewrite.addedTag);
            Require(at != std::string::npos &&
                        changed.find(rewrite.addedTag, at + 1) == std::string::npos,
                    "the script tag not added once");
            changed.erase(at, rewrite.addedTag.size());
        }
        CheckRewrite(page, rewrite, changed);
    }
    return 0;
}
