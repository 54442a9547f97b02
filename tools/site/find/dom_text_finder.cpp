// The text of the document as a harvester that reads the DOM gets it: pieces that markup splits
// in the source (`tag<span>@</span>host.org`, `a<!-- -->@host.org`, `w<wbr>b@host.org`) come
// together again.
#include "site/find/address_finders.h"
#include "site/html/body_content.h"
#include "site/html/gumbo_memory.h"
#include "site/html/page_tree.h"

#include <algorithm>
#include <cstring>
#include <gumbo.h>
#include <optional>

namespace {

// Text that is code or markup to the browser: the other techniques read it from the source.
bool HoldsNoDocumentText(GumboTag tag) {
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE;
}

// One entry per text node. Breaks between blocks belong to no piece.
struct Piece {
    std::size_t offset; // in the joined text
    unsigned line;      // of the piece's first character
};

// Text is only ever appended, so the pieces stand in order of offset, which LinesOf relies on.
struct DocumentText {
    std::string text;
    std::vector<Piece> pieces;

    void Break() {
        // Adds nothing at the start or after a newline, so nested blocks that open or close
        // together leave one break, not several.
        if (!text.empty() && text.back() != '\n')
            text += '\n';
    }

    // The lines of `offsets` in increasing order, counted in one pass over the text.
    std::vector<unsigned> LinesOf(const std::vector<std::size_t>& offsets) const {
        std::vector<unsigned> lines;
        std::size_t piece = 0;
        // Needs at least one piece; FindDomText returns before this call when there is none.
        std::size_t counted = pieces.front().offset;
        unsigned line = pieces.front().line;
        for (const std::size_t offset : offsets) {
            while (piece + 1 < pieces.size() && pieces[piece + 1].offset <= offset) {
                ++piece;
                counted = pieces[piece].offset;
                line = pieces[piece].line;
            }
            line += static_cast<unsigned>(
                std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                           text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
            // The next count starts here, so no newline is counted twice; a smaller offset later
            // would turn the range around.
            counted = offset;
            lines.push_back(line);
        }
        return lines;
    }
};

// Walks the tree depth first with its own stack, so deep nesting does not use up the call stack.
DocumentText TextOf(const GumboNode* root) {
    DocumentText document;
    // Nodes still to visit; a null entry closes a block.
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr) {
            document.Break();
            continue;
        }
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            // Recorded before the text is appended, while the size is still the offset where this
            // piece will start.
            document.pieces.push_back({document.text.size(), node->v.text.start_pos.line});
            document.text += node->v.text.text;
            break;
        case GUMBO_NODE_DOCUMENT:
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT
                                              ? node->v.document.children
                                              : node->v.element.children;
            const bool inlineElement =
                node->type == GUMBO_NODE_ELEMENT && LaysOutInline(node->v.element.tag);
            if (!inlineElement) {
                document.Break();
                // Pushed before the children, so it is popped only after all of them and what they
                // hold.
                pending.push_back(nullptr);
            }
            // Tested after the breaks are arranged, so a skipped element that is not inline still
            // parts the text around it.
            if (node->type != GUMBO_NODE_DOCUMENT && HoldsNoDocumentText(node->v.element.tag))
                break;
            // Last child first, so that the first is popped first and the text keeps document
            // order.
            for (unsigned i = children.length; i-- > 0;)
                pending.push_back(static_cast<const GumboNode*>(children.data[i]));
            break;
        }
        case GUMBO_NODE_COMMENT:
            break;
        }
    }
    return document;
}

} // namespace

std::vector<FoundAddress> FindDomText(std::string_view html, const PageTree* tree) {
    std::vector<FoundAddress> found;
    const GumboNode* root = tree ? tree->ScriptlessDocument() : nullptr;
    // Declared outside the if so that it outlives the walk over nodes parsed with its options.
    std::optional<GumboMemory> memory;
    if (root == nullptr) {
        const GumboOptions options = memory.emplace(GumboMemory::BudgetFor(html.size())).Options();
        root = gumbo_parse_with_options(&options, html.data(), html.size())->document;
    }
    const DocumentText document = TextOf(root);
    if (document.pieces.empty())
        return found;
    std::vector<AddressAt> addresses = AddressesIn(document.text);
    std::vector<std::size_t> offsets;
    for (const AddressAt& at : addresses)
        offsets.push_back(at.offset);
    const std::vector<unsigned> lines = document.LinesOf(offsets);
    for (std::size_t i = 0; i < addresses.size(); ++i)
        found.push_back({lines[i], std::move(addresses[i].address), Technique::DomText});
    return found;
}
