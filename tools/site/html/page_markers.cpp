/*
 * Gathers a page's markers in one walk over its parsed tree, then pairs the off and on comments
 * into regions. The walk collects comments, script sources, policies and the head's end as it
 * meets them; the pairing has to wait until the comments are sorted by source offset. The regions
 * it yields are byte ranges of the tree's text, which the offset lookup at the end takes.
 */
#include "site/html/page_markers.h"

#include "site/html/element_attributes.h"
#include "site/html/page_tree.h"

#include <algorithm>
#include <gumbo.h>
#include <strings.h>

namespace {

constexpr std::string_view offWords = "mirevox: off";
constexpr std::string_view onWords = "mirevox: on";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\n\r\f");
    if (first == std::string_view::npos)
        return {};
    // The early return guarantees a last non-blank here; for "  a " both searches give 2, so the
    // length is 2 + 1 - 2 = 1.
    return text.substr(first, text.find_last_not_of(" \t\n\r\f") + 1 - first);
}

// Null for text and comment nodes, whose union member holds no child list.
const GumboVector* ChildrenOf(const GumboNode* node) {
    switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
        return &node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return &node->v.element.children;
    default:
        return nullptr;
    }
}

struct Comment {
    std::size_t begin;
    std::size_t end;
    bool off;
};

const char* AttributeValue(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = AttributeNamed(element, name);
    return attribute ? attribute->value : nullptr;
}

void ReadElement(const GumboElement& element, PageMarkers& markers) {
    // An end tag the parser only implied has length 0, and `headEnd` then stays empty.
    if (element.tag == GUMBO_TAG_HEAD && element.original_end_tag.length > 0)
        markers.headEnd = element.end_pos.offset;
    if (element.tag == GUMBO_TAG_SCRIPT)
        if (const char* source = AttributeValue(element, "src"))
            markers.scriptSources.emplace_back(source);
    if (element.tag == GUMBO_TAG_META) {
        const char* equiv = AttributeValue(element, "http-equiv");
        const char* content = AttributeValue(element, "content");
        // Copied into a string because strcasecmp needs a terminator, which the trimmed view lacks
        // at its end.
        if (equiv && content &&
            strcasecmp(std::string(Trimmed(equiv)).c_str(), "content-security-policy") == 0)
            markers.policies.emplace_back(content, element.start_pos.line);
    }
}

} // namespace

PageMarkers ReadPageMarkers(const PageTree& tree) {
    PageMarkers markers;
    std::vector<Comment> comments;
    // An explicit stack, so that deeply nested markup cannot exhaust the call stack.
    std::vector<const GumboNode*> pending{tree.Document()};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_COMMENT) {
            const std::string_view words = Trimmed(node->v.text.text);
            if (words == offWords || words == onWords)
                comments.push_back(
                    {node->v.text.start_pos.offset,
                     node->v.text.start_pos.offset + node->v.text.original_text.length,
                     words == offWords});
        }
        if (node->type == GUMBO_NODE_ELEMENT &&
            node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
            ReadElement(node->v.element, markers);
        if (const GumboVector* children = ChildrenOf(node))
            for (unsigned i = children->length; i-- > 0;)
                pending.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    // The parser may move nodes; the regions go by where the comments stand in the source.
    std::sort(comments.begin(), comments.end(),
              [](const Comment& a, const Comment& b) { return a.begin < b.begin; });
    const std::size_t pageEnd = tree.Text().size();
    // An off inside an open region is absorbed, and an on without an off is skipped. With off at
    // 10 to 30, off at 40 to 60 and on at 80 to 99, the one region is 10 to 99.
    for (std::size_t i = 0; i < comments.size(); ++i) {
        if (!comments[i].off)
            continue;
        std::size_t end = pageEnd;
        std::size_t j = i + 1;
        while (j < comments.size() && comments[j].off)
            ++j;
        if (j < comments.size())
            end = comments[j].end;
        markers.offRegions.push_back({comments[i].begin, end});
        // Resumes after the closing on, so regions never overlap.
        i = j;
    }
    return markers;
}

bool MayHoldOffRegion(std::string_view text) {
    // An on comment alone opens no region, so only the off words matter.
    return text.find(offWords) != std::string_view::npos;
}

bool InOffRegion(const std::vector<SourceRange>& regions, std::size_t offset) {
    return std::any_of(regions.begin(), regions.end(), [offset](const SourceRange& region) {
        // The end is exclusive: for a region 10 to 99, offset 98 is inside and 99 is not.
        return region.begin <= offset && offset < region.end;
    });
}
