/*
 * Parses one piece of link code by itself and classifies what the parser made of it. ReadLinkCode
 * runs Gumbo over the bytes and passes the root to Read, which demands a single anchor spanning
 * the input and then sorts its content into text, one script or other markup. Tree shape alone is
 * not enough, since the parser repairs markup silently, so source offsets and written end tags are
 * checked against the input as well. Each early return leaves the content as Unusual.
 */
#include "site/rewrite/link_code_reading.h"

#include "site/html/element_attributes.h"
#include "site/html/gumbo_memory.h"

#include <gumbo.h>
#include <strings.h>

namespace {

// The node must be an element and `i` below its child count; neither is checked here.
const GumboNode* Child(const GumboNode* node, unsigned i) {
    return static_cast<const GumboNode*>(node->v.element.children.data[i]);
}

// Gumbo gives text of blanks alone a type of its own, so both types count as characters.
bool IsText(const GumboNode* node) {
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE;
}

// Whether the node is an HTML element with this name, written (not implied) with its own end
// tag, that holds text alone.
bool WrittenWithText(const GumboNode* node, GumboTag tag) {
    if (node->type != GUMBO_NODE_ELEMENT || (node->parse_flags & GUMBO_INSERTION_BY_PARSER) != 0)
        return false;
    const GumboElement& element = node->v.element;
    const std::string_view name = gumbo_normalized_tagname(tag);
    // An element closed without a written end tag has an empty piece here, and the length test
    // stops before its data is read. For `script` at least 8 bytes are needed: `</` and six
    // letters, compared in either case.
    const GumboStringPiece& end = element.original_end_tag;
    if (element.tag != tag || element.tag_namespace != GUMBO_NAMESPACE_HTML ||
        end.length < 2 + name.size() || strncasecmp(end.data + 2, name.data(), name.size()) != 0)
        return false;
    for (unsigned i = 0; i < element.children.length; ++i)
        if (!IsText(Child(node, i)))
            return false;
    return true;
}

LinkCodeReading Read(std::string_view element, const GumboNode* html) {
    LinkCodeReading reading;
    // The parser supplies head and body even when the code has neither, so another count means
    // something else landed beside them.
    if (html->v.element.children.length != 2)
        return reading;
    const GumboNode* body = Child(html, 1);
    if (body->type != GUMBO_NODE_ELEMENT || body->v.element.tag != GUMBO_TAG_BODY ||
        body->v.element.children.length != 1)
        return reading;
    const GumboNode* anchor = Child(body, 0);
    if (anchor->type != GUMBO_NODE_ELEMENT || anchor->v.element.tag != GUMBO_TAG_A ||
        anchor->v.element.tag_namespace != GUMBO_NAMESPACE_HTML ||
        (anchor->parse_flags & GUMBO_INSERTION_BY_PARSER) != 0)
        return reading;
    const GumboElement& a = anchor->v.element;
    if (a.start_pos.offset != 0)
        return reading;
    // Filled before the end tag is checked, so a reading that stays Unusual can still carry
    // attributes.
    for (unsigned i = 0; i < a.attributes.length; ++i)
        reading.attributes.push_back(
            AttributeSource(element, *static_cast<const GumboAttribute*>(a.attributes.data[i])));
    // For `<a href="x">hi</a>` the start tag takes 12 bytes, so the content is 12 to 14, and 14
    // plus the 4 of `</a>` gives the full 18. Bytes after the end tag break that sum.
    const GumboStringPiece& endTag = a.original_end_tag;
    const std::size_t contentBegin = a.start_pos.offset + a.original_tag.length;
    const auto contentEnd = static_cast<std::size_t>(endTag.data - element.data());
    if (endTag.length < 4 || strncasecmp(endTag.data, "</a", 3) != 0 ||
        contentEnd + endTag.length != element.size())
        return reading;
    reading.between = {contentBegin, contentEnd};
    reading.content = LinkCodeContent::Markup;
    // Stays true for an anchor without children, so empty content without a `<` counts as Text.
    bool text = true;
    for (unsigned i = 0; i < a.children.length; ++i)
        text = text && IsText(Child(anchor, i));
    // An end tag that closes nothing leaves no node, yet where the code stands it could close
    // an element around it: text is text only without a `<`.
    if (text && element.substr(contentBegin, contentEnd - contentBegin).find('<') ==
                    std::string_view::npos) {
        reading.content = LinkCodeContent::Text;
    } else if (a.children.length == 1 && WrittenWithText(Child(anchor, 0), GUMBO_TAG_SCRIPT)) {
        const GumboElement& script = Child(anchor, 0)->v.element;
        const GumboStringPiece& scriptEnd = script.original_end_tag;
        // The script has to fill the content exactly, from the first byte after the start tag up
        // to the `</a>`; this catches stray markup that left no node.
        if (script.start_pos.offset == contentBegin &&
            scriptEnd.data + scriptEnd.length == endTag.data)
            reading.content = LinkCodeContent::Script;
    }
    return reading;
}

} // namespace

LinkCodeReading ReadLinkCode(std::string_view element) {
    // Must outlive the parse tree's use in Read. The result holds byte ranges and an enum, nothing
    // that points into the tree.
    GumboMemory memory; // the thread's kept chunk: no allocation from the system per anchor
    const GumboOptions options = memory.Options();
    const GumboOutput* output = gumbo_parse_with_options(&options, element.data(), element.size());
    return Read(element, output->root);
}
