/*
 * Parses a page with gumbo and gathers the HTML anchors whose tags stand in the source, along with
 * the first `<meta>` that declares an encoding. ScanPage walks the tree with its own stack, has
 * AnchorOf turn each anchor element into byte ranges and VisibleText collect its text, then sorts
 * the anchors by source offset so that MarkNested can compare neighbours. The ranges come from
 * gumbo's pointers into the input, so they hold for the very buffer that was parsed and no other.
 * MailtoAddress stands apart from the parsing and works on a single link target.
 */
#include "html_anchors.h"

#include "linkcode/text_checks.h"

#include "gumbo_memory.h"
#include "page_charset.h"

#include <algorithm>
#include <cctype>
#include <gumbo.h>
#include <strings.h>

namespace {

// gumbo's `original_*` pieces point into the parsed buffer, so a subtraction gives the offset. The
// pointer must lie in `html`: a missing tag has none to offer, which is why AnchorOf looks at the
// length first.
std::size_t OffsetOf(std::string_view html, const char* pointer) {
    return static_cast<std::size_t>(pointer - html.data());
}

// The range runs from the first letter of the name to the end of the value, quotes included:
// `id="x"` written at offset 3 gives [3, 9). An attribute without a value ends where its name
// does.
SourceRange AttributeSource(std::string_view html, const GumboAttribute& attribute) {
    const GumboStringPiece& last =
        attribute.original_value.length > 0 ? attribute.original_value : attribute.original_name;
    return {OffsetOf(html, attribute.original_name.data), OffsetOf(html, last.data) + last.length};
}

// Elements whose content is not shown as text, so VisibleText does not go into them.
bool IsHidden(GumboTag tag) {
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE;
}

// The visible text below an element; the walk keeps its own stack because pages nest deeply.
std::string VisibleText(const GumboNode* root) {
    std::string text;
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        // Whitespace nodes count too: without them `<b>a</b> <b>b</b>` would read "ab".
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            text += node->v.text.text;
        } else if ((node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) &&
                   (node == root || !IsHidden(node->v.element.tag))) {
            const GumboVector& children = node->v.element.children;
            // Pushed last to first, so that the stack gives the children back in document order.
            for (unsigned i = children.length; i-- > 0;)
                pending.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    }
    return text;
}

// `element` must have a start tag in the source. For `<a href=x>hi</a>` at offset 10 the content
// is [20, 22) and the element [10, 26).
Anchor AnchorOf(std::string_view html, const GumboElement& element, bool inTemplate) {
    Anchor anchor;
    anchor.inTemplate = inTemplate;
    anchor.line = element.start_pos.line;
    const std::size_t begin = element.start_pos.offset;
    const std::size_t contentBegin = begin + element.original_tag.length;
    if (element.original_end_tag.length > 0) {
        const std::size_t endTag = OffsetOf(html, element.original_end_tag.data);
        anchor.element = {begin, endTag + element.original_end_tag.length};
        anchor.content = {contentBegin, endTag};
    } else {
        // Where the parser closed the anchor is no written tag, so the element shrinks to its
        // start tag and the content to an empty range. MarkNested may still turn this into Nested.
        anchor.repair = AnchorRepair::NoEndTag;
        anchor.element = {begin, contentBegin};
        anchor.content = {contentBegin, contentBegin};
    }
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        // An `href` without a value sets an empty string, which stays distinct from an anchor that
        // has no `href` at all.
        if (strcasecmp(attribute->name, "href") == 0)
            anchor.href = attribute->value;
        else
            anchor.otherAttributes.push_back(AttributeSource(html, *attribute));
    }
    return anchor;
}

// A missing attribute and an empty one both give an empty view. The view points into the parse
// tree and must not outlive it.
std::string_view AttributeValue(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? std::string_view(attribute->value) : std::string_view{};
}

const Encoding* MetaEncoding(const GumboElement& meta) {
    return EncodingOfMeta(AttributeValue(meta, "charset"), AttributeValue(meta, "http-equiv"),
                          AttributeValue(meta, "content"));
}

// A browser runs scripts, so `<noscript>` holds text for it, not elements.
bool InsideNoscript(const GumboNode* node) {
    for (; node != nullptr; node = node->parent)
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_NOSCRIPT)
            return true;
    return false;
}

// An anchor the parser closed because another anchor started inside it: both are nested.
void MarkNested(std::vector<Anchor>& anchors, const std::vector<std::size_t>& closedAt) {
    // `anchors` must be in source order and `closedAt` in step with it. In `<a>x<a>y</a>` the
    // parser closes the first anchor at offset 4, where the second begins, so both become Nested.
    // Writing `i + 1 < size()` keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < anchors.size(); ++i) {
        if (anchors[i].repair == AnchorRepair::NoEndTag &&
            closedAt[i] == anchors[i + 1].element.begin) {
            anchors[i].repair = AnchorRepair::Nested;
            anchors[i + 1].repair = AnchorRepair::Nested;
        }
    }
}

} // namespace

PageScan ScanPage(std::string_view html) {
    GumboMemory memory;
    const GumboOptions options = memory.Options();
    const GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());

    PageScan scan;
    // Entry i is the offset at which the parser closed `scan.anchors[i]`; the two vectors grow and
    // are reordered together.
    std::vector<std::size_t> closedAt;
    struct Pending {
        const GumboNode* node;
        bool inTemplate;
    };
    std::vector<Pending> pending{{output->document, false}};
    while (!pending.empty()) {
        const Pending at = pending.back();
        pending.pop_back();
        const GumboNode* node = at.node;
        // A document keeps its children in another member of gumbo's union than an element does,
        // so it is handled before `v.element` is read.
        if (node->type == GUMBO_NODE_DOCUMENT) {
            const GumboVector& children = node->v.document.children;
            for (unsigned i = children.length; i-- > 0;)
                pending.push_back({static_cast<const GumboNode*>(children.data[i]), false});
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboElement& element = node->v.element;
        // Elements the parser made up (reconstructed formatting, adoption-agency clones) have
        // no markup of their own.
        const bool written =
            (node->parse_flags & GUMBO_INSERTION_BY_PARSER) == 0 && element.original_tag.length > 0;
        // An `<a>` inside SVG has the same tag value but another namespace, and is not an HTML
        // anchor.
        if (written && element.tag_namespace == GUMBO_NAMESPACE_HTML) {
            if (element.tag == GUMBO_TAG_A) {
                scan.anchors.push_back(AnchorOf(html, element, at.inTemplate));
                scan.anchors.back().text = VisibleText(node);
                closedAt.push_back(element.end_pos.offset);
            } else if (element.tag == GUMBO_TAG_META &&
                       (scan.metaEncoding == nullptr ||
                        element.start_pos.offset < scan.metaTag.begin)) {
                // The tree's order is not the source's: the first met is the first written.
                const Encoding* declared = MetaEncoding(element);
                // A declaration inside `<noscript>` is passed over and the search goes on, so a
                // later `<meta>` can still be the one.
                if (declared != nullptr && !InsideNoscript(node)) {
                    scan.metaEncoding = declared;
                    scan.metaTag = {element.start_pos.offset,
                                    element.start_pos.offset + element.original_tag.length};
                }
            }
        }
        // Once set, the flag passes down to every depth, so an anchor deep inside a template's
        // content is marked as well.
        const bool childrenInTemplate = at.inTemplate || node->type == GUMBO_NODE_TEMPLATE;
        const GumboVector& children = element.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(
                {static_cast<const GumboNode*>(children.data[i]), childrenInTemplate});
    }
    // The tree's order is not always the source's (the parser moves misplaced markup).
    std::vector<std::size_t> order(scan.anchors.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indexes are sorted rather than the anchors, so that `closedAt` can follow the same order:
    // anchors beginning at 40 and 12 give the order 1, 0.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return scan.anchors[a].element.begin < scan.anchors[b].element.begin;
    });
    std::vector<Anchor> sorted;
    std::vector<std::size_t> sortedClosedAt;
    for (std::size_t i : order) {
        sorted.push_back(std::move(scan.anchors[i]));
        sortedClosedAt.push_back(closedAt[i]);
    }
    // Has to follow the sort, since it compares each anchor with the next one in the source.
    MarkNested(sorted, sortedClosedAt);
    scan.anchors = std::move(sorted);
    return scan;
}

// A bare `mailto:` gives an empty view, not nothing. What follows the scheme is returned as
// written: `MAILTO:a%40b?subject=c` gives `a%40b?subject=c`, with neither decoding nor cutting at
// the query.
std::optional<std::string_view> MailtoAddress(std::string_view href) {
    href = TrimmedText(href);
    constexpr std::string_view scheme = "mailto:";
    // The size is checked first because a view need not end in a null byte, and the comparison
    // could read past a short one.
    if (href.size() < scheme.size() || strncasecmp(href.data(), scheme.data(), scheme.size()) != 0)
        return std::nullopt;
    return href.substr(scheme.size());
}
