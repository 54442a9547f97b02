// A page's tree as a browser with scripting on builds it, and the test that a rewrite left
// that tree alone outside the anchors it replaced.
#pragma once

#include "site/html/gumbo_memory.h"
#include "site/html/html_anchors.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// gumbo builds the tree of a browser without scripting, which reads `<noscript>` content as
// markup. A browser with scripting reads it as text up to the first `</noscript`, so the tree
// here is gumbo's tree of the page with that text blanked: what follows a `<noscript>` is then
// read as such a browser reads it. Blanking keeps every offset and line.
class PageTree {
public:
    // `html` must outlive the tree when the page holds no `<noscript>`.
    explicit PageTree(std::string_view html);
    PageTree(const PageTree&) = delete;
    PageTree& operator=(const PageTree&) = delete;

    const GumboNode* Document() const { return output_->document; }
    // The same tree when it is also gumbo's own of the page, as a browser without scripting
    // builds it: when no `<noscript>` content was blanked. Null otherwise.
    const GumboNode* ScriptlessDocument() const { return blanked_.empty() ? Document() : nullptr; }
    std::string_view Text() const { return text_; }
    // The content of each `<noscript>`, read as text, in source order.
    const std::vector<SourceRange>& NoscriptText() const { return noscript_; }
    // False when `<noscript>` elements hidden in one another's text went deeper than the
    // passes allowed: the tree may then not be a browser's.
    bool Settled() const { return settled_; }

private:
    void Parse();

    std::string blanked_;
    std::string_view text_;
    std::unique_ptr<GumboMemory> memory_;
    const GumboOutput* output_ = nullptr;
    std::vector<SourceRange> noscript_;
    bool settled_ = false;
};

// One rewritten anchor, or one run of text given way to an element: where it stood in the first
// tree's text and where its replacement stands in the second's; or, where `before` is empty (and
// not in text), one element inserted there. The texts agree byte for byte outside these ranges.
struct RewrittenRange {
    RewrittenRange(SourceRange anchorBefore, SourceRange anchorAfter)
        : before(anchorBefore), after(anchorAfter) {}
    RewrittenRange(SourceRange runBefore, SourceRange runAfter, SourceRange runInText)
        : before(runBefore), after(runAfter), inText(true), textPart(runInText) {}

    SourceRange before;
    SourceRange after;
    // For a run of text: it lies inside one text node, and these are its characters in that
    // node's text.
    bool inText = false;
    SourceRange textPart;
};

// Whether `after` is `before` with each range's anchor, or run of text, replaced by one element
// in the same place, and each empty range's element inserted there as a child of the node it
// stands in: the same nodes, names, attributes and texts at the same places everywhere else, a
// text node that held runs split into the text around the new elements.
// When not, `at` is an offset in `before`'s text at or near the first difference.
bool SameTreeOutside(const PageTree& before, const PageTree& after,
                     const std::vector<RewrittenRange>& ranges, std::size_t& at);
