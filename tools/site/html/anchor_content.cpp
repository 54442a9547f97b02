/*
 * Writes what an anchor contains as JSON from which a script can rebuild it, or refuses with a
 * reason. The anchor's node is found in the parsed tree by the source offset of its start tag,
 * then its descendants are written in document order. A text becomes a string, an element an array
 * of its name, a flat list of attribute names and values, and its children. The text "Hi " before
 * a b element of class x holding "you" gives ["Hi ",["b",["class","x"],"you"]]. One element or
 * attribute that cannot be rebuilt refuses the whole content.
 */
#include "site/html/anchor_content.h"

#include "site/html/page_tree.h"

#include <cstring>
#include <gumbo.h>
#include <string_view>
#include <vector>

namespace {

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

const GumboVector& Children(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

// Nodes the parser put in by itself do not match, even at the same offset: only a tag written
// there does.
bool IsAnchorAt(const GumboNode* node, std::size_t begin) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_A &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
           node->v.element.start_pos.offset == begin &&
           (node->parse_flags & GUMBO_INSERTION_BY_PARSER) == 0;
}

// The page's HTML anchor whose start tag stands at `begin`, sought level by level.
const GumboNode* AnchorAt(const GumboNode* document, std::size_t begin) {
    // Two lists instead of recursion, so a deeply nested page does not use up the call stack.
    std::vector<const GumboNode*> level{document};
    std::vector<const GumboNode*> next;
    while (!level.empty()) {
        for (const GumboNode* node : level) {
            if (IsAnchorAt(node, begin))
                return node;
            if (node->type != GUMBO_NODE_DOCUMENT && !IsElement(node))
                continue;
            const GumboVector& children = Children(node);
            next.insert(next.end(), reinterpret_cast<const GumboNode* const*>(children.data),
                        reinterpret_cast<const GumboNode* const*>(children.data) + children.length);
        }
        level.swap(next);
        next.clear();
    }
    return nullptr;
}

void AppendJsonString(std::string& out, std::string_view text) {
    constexpr std::string_view digits = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Elements whose built copy would not be the written one: what runs, what is inert until a
// script copies it, what loads a document of its own, what lives in another namespace.
const char* RefusedElement(const GumboElement& element) {
    // The namespace comes first: an SVG element can carry the same tag value as an HTML one, so
    // the tag alone would let it through.
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return "SVG or MathML among the markup of its content";
    switch (element.tag) {
    case GUMBO_TAG_SCRIPT:
        return "a <script> in its content";
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    // gumbo has no normalized name for an unknown tag, so its array would start with an empty
    // string.
    case GUMBO_TAG_UNKNOWN:
        return "an element in its content that a script cannot build as written";
    default:
        return nullptr;
    }
}

// Names `setAttribute` takes as the parser wrote them.
bool IsPlainName(std::string_view name) {
    // Also keeps `front()` below from being called on an empty name. `data-x1` passes, `1x` and
    // `@click` do not.
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == ':' || c == '.'))
            return false;
    return name.front() >= 'a' && name.front() <= 'z';
}

// Appends each child of `parent` as JSON, comma separated; false with the reason on what the
// structure cannot hold.
bool AppendChildren(std::string& out, const GumboNode* parent, std::string& reason) {
    struct Pending {
        const GumboNode* node;
        bool close; // the node's children are done: close its array
    };
    std::vector<Pending> pending;
    const GumboVector& top = Children(parent);
    // Pushed last to first, so the stack gives them back in document order. Testing before the
    // decrement also copes with zero children.
    for (unsigned i = top.length; i-- > 0;)
        pending.push_back({static_cast<const GumboNode*>(top.data[i]), false});
    bool first = true;
    while (!pending.empty()) {
        const Pending at = pending.back();
        pending.pop_back();
        if (at.close) {
            out += ']';
            first = false;
            continue;
        }
        const GumboNode* node = at.node;
        // Skipped before the comma is written, so a comment leaves no empty slot between its
        // neighbours.
        if (node->type == GUMBO_NODE_COMMENT)
            continue;
        if (!first)
            out += ',';
        first = false;
        if (!IsElement(node)) {
            AppendJsonString(out, node->v.text.text);
            continue;
        }
        const GumboElement& element = node->v.element;
        if (const char* refused = RefusedElement(element)) {
            reason = refused;
            return false;
        }
        out += '[';
        AppendJsonString(out, gumbo_normalized_tagname(element.tag));
        out += ",[";
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const std::string_view name = attribute->name;
            if (name.size() > 2 && name.substr(0, 2) == "on") {
                reason = "an event-handler attribute in its content";
                return false;
            }
            if (!IsPlainName(name)) {
                reason = "an attribute name in its content that a script cannot set";
                return false;
            }
            out += i == 0 ? "" : ",";
            AppendJsonString(out, name);
            out += ',';
            AppendJsonString(out, attribute->value);
        }
        // The attribute array is written even when empty, so children start at the third entry: a
        // bare br gives ["br",[]].
        out += ']';
        // Goes in below the children, so it comes up only once they and their descendants are
        // written.
        pending.push_back({node, true});
        const GumboVector& children = element.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back({static_cast<const GumboNode*>(children.data[i]), false});
        // The element's children follow its attributes: one comma before the first of them.
        first = false;
    }
    return true;
}

} // namespace

std::optional<std::string> ContentStructure(const PageTree& tree, const Anchor& anchor,
                                            std::string& reason) {
    const GumboNode* node = AnchorAt(tree.Document(), anchor.element.begin);
    if (node == nullptr) {
        reason = "its content is not where the page's tree has it";
        return std::nullopt;
    }
    std::string out = "[";
    // On refusal `out` holds half-written JSON, which is dropped here while the reason reaches the
    // caller.
    if (!AppendChildren(out, node, reason))
        return std::nullopt;
    out += ']';
    return out;
}
