#include "site/html/html_anchors.h"
#include "site/html/mail_link_scan.h"

#include "text/utf8.h"

#include "site/html/body_content.h"
#include "site/html/element_attributes.h"
#include "site/html/gumbo_memory.h"
#include "site/html/page_charset.h"
#include "site/html/page_tree.h"

#include <algorithm>
#include <cstring>
#include <gumbo.h>
#include <strings.h>

namespace {

std::size_t OffsetOf(std::string_view html, const char* pointer) {
    return static_cast<std::size_t>(pointer - html.data());
}

const GumboVector& Children(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

std::size_t StartOf(const GumboNode* node) {
    return IsElement(node) ? node->v.element.start_pos.offset : node->v.text.start_pos.offset;
}

bool Written(const GumboNode* node) {
    return (node->parse_flags & GUMBO_INSERTION_BY_PARSER) == 0 &&
           node->v.element.original_tag.length > 0;
}

bool IsTagEnd(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '/' || c == '>';
}

bool IsHidden(GumboTag tag) {
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE;
}

// gumbo writes a numeric reference past U+10FFFF as bytes that are not UTF-8; browsers read
// it, like every other ill-formed sequence, as U+FFFD.
std::string WellFormed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

// The target with each U+FFFD back as a control character, which is what gumbo made of them.
std::string WithControlsBack(std::string_view href) {
    std::string out;
    for (std::size_t at = 0; at < href.size(); ++at) {
        if (href.substr(at, 3) == "\xEF\xBF\xBD") {
            out += '\x01';
            at += 2;
        } else {
            out += href[at];
        }
    }
    return out;
}

// What an anchor's content holds: the text a visitor sees, the text nobody sees, and whether
// it is text alone. The walk keeps its own stack because pages nest deeply.
void ReadContent(const GumboNode* root, Anchor& anchor) {
    std::string text;
    std::string unseen;
    std::vector<std::pair<const GumboNode*, bool>> pending{{root, false}};
    while (!pending.empty()) {
        const auto [node, hidden] = pending.back();
        pending.pop_back();
        if (node != root && node->type != GUMBO_NODE_TEXT && node->type != GUMBO_NODE_WHITESPACE)
            anchor.contentIsText = false;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            (hidden ? unseen : text) += node->v.text.text;
        } else if (node->type == GUMBO_NODE_COMMENT) {
            unseen += node->v.text.text;
        } else if (IsElement(node)) {
            const GumboElement& element = node->v.element;
            if (node != root) {
                for (unsigned i = 0; i < element.attributes.length; ++i)
                    unseen += static_cast<const GumboAttribute*>(element.attributes.data[i])->value;
            }
            const bool hideChildren = hidden || (node != root && IsHidden(element.tag));
            for (unsigned i = element.children.length; i-- > 0;)
                pending.push_back(
                    {static_cast<const GumboNode*>(element.children.data[i]), hideChildren});
        }
    }
    anchor.text = WellFormed(text);
    anchor.unseenText = WellFormed(unseen);
}

// Whether the end tag is the anchor's own `</a>` and not another that the parser let end it.
bool IsOwnEndTag(const GumboStringPiece& tag) {
    return tag.length > 3 && strncasecmp(tag.data, "</a", 3) == 0 && IsTagEnd(tag.data[3]);
}

// Whether the start tag holds bytes no kept attribute accounts for: the parser dropped a
// repeated attribute there.
bool DropsAttribute(std::string_view html, const GumboElement& element,
                    std::vector<SourceRange> covered) {
    const std::size_t begin = element.start_pos.offset;
    const std::size_t end = begin + element.original_tag.length;
    covered.push_back({begin, begin + 2}); // `<a`
    std::sort(covered.begin(), covered.end(),
              [](const SourceRange& x, const SourceRange& y) { return x.begin < y.begin; });
    std::size_t at = begin;
    for (const SourceRange& range : covered) {
        for (; at < range.begin; ++at)
            if (!IsTagEnd(html[at]) && html[at] != '=')
                return true;
        at = std::max(at, range.end);
    }
    for (; at < end; ++at)
        if (!IsTagEnd(html[at]) && html[at] != '=')
            return true;
    return false;
}

Anchor AnchorOf(std::string_view html, const GumboNode* node, AnchorPlace place,
                std::size_t laterStart) {
    const GumboElement& element = node->v.element;
    Anchor anchor;
    anchor.place = place;
    anchor.line = element.start_pos.line;
    anchor.readAsBodyContent =
        place == AnchorPlace::Page && ReadAsBodyContent(node, laterStart) && !RebuiltAround(node);
    const std::size_t begin = element.start_pos.offset;
    const std::size_t contentBegin = begin + element.original_tag.length;
    if (element.original_end_tag.length > 0) {
        const std::size_t endTag = OffsetOf(html, element.original_end_tag.data);
        anchor.element = {begin, endTag + element.original_end_tag.length};
        anchor.content = {contentBegin, endTag};
        if (!IsOwnEndTag(element.original_end_tag))
            anchor.repair = AnchorRepair::OtherEndTag;
    } else {
        anchor.repair = AnchorRepair::NoEndTag;
        anchor.element = {begin, contentBegin};
        anchor.content = {contentBegin, contentBegin};
    }
    std::vector<SourceRange> covered;
    bool spansDropped = false;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        covered.push_back(AttributeSource(html, *attribute));
        // gumbo lets the attribute after a dropped repeat begin where the repeat began.
        spansDropped = spansDropped || SpansDroppedAttribute(*attribute);
        // An SVG link's target may stand in `xlink:href` too.
        if (strcasecmp(attribute->name, "href") == 0 &&
            (!anchor.href || place == AnchorPlace::Svg)) {
            if (!anchor.href || MailtoAddress(attribute->value)) {
                anchor.href = WellFormed(attribute->value);
                const GumboStringPiece& raw = attribute->original_value;
                const bool controls = std::any_of(raw.data, raw.data + raw.length, [](char c) {
                    const auto byte = static_cast<unsigned char>(c);
                    return byte == 0x7F || (byte > 0 && byte < 0x20 && !IsTagEnd(c));
                });
                anchor.mailTargetUnsure =
                    controls &&
                    (MailtoAddress(*anchor.href) || MailtoAddress(WithControlsBack(*anchor.href)));
            }
        } else {
            anchor.otherAttributes.push_back({covered.back(), attribute->name});
        }
    }
    if (anchor.repair == AnchorRepair::None &&
        (spansDropped || DropsAttribute(html, element, covered)))
        anchor.repair = AnchorRepair::DroppedAttribute;
    ReadContent(node, anchor);
    return anchor;
}

// Foreign elements where a `</p>` or `</br>` is read with the element as the current node:
// today's HTML standard then leaves the foreign element, gumbo 0.10.1 does not. In the
// integration points both stay.
bool BreaksOutOf(const GumboElement& element) {
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG)
        return element.tag != GUMBO_TAG_FOREIGNOBJECT && element.tag != GUMBO_TAG_DESC &&
               element.tag != GUMBO_TAG_TITLE;
    if (element.tag_namespace == GUMBO_NAMESPACE_MATHML)
        return element.tag != GUMBO_TAG_MI && element.tag != GUMBO_TAG_MO &&
               element.tag != GUMBO_TAG_MN && element.tag != GUMBO_TAG_MS &&
               element.tag != GUMBO_TAG_MTEXT;
    return false;
}

std::size_t ElementEnd(const GumboElement& element) {
    return std::max<std::size_t>(element.start_pos.offset + element.original_tag.length,
                                 element.end_pos.offset + element.original_end_tag.length);
}

// The first `</p` or `</br` end tag in the element's own bytes (not its child elements').
std::size_t ForeignBreak(std::string_view html, const GumboElement& element) {
    std::size_t at = element.start_pos.offset + element.original_tag.length;
    auto search = [&](std::size_t end) {
        for (; at + 3 < end; ++at) {
            if (html[at] != '<' || html[at + 1] != '/')
                continue;
            const std::size_t name = (html[at + 2] | 0x20) == 'p'                      ? 1
                                     : strncasecmp(html.data() + at + 2, "br", 2) == 0 ? 2
                                                                                       : 0;
            if (name > 0 && (at + 2 + name == html.size() || IsTagEnd(html[at + 2 + name])))
                return at;
        }
        return std::string_view::npos;
    };
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (!IsElement(child) || !Written(child))
            continue;
        const std::size_t found = search(child->v.element.start_pos.offset);
        if (found != std::string_view::npos)
            return found;
        at = std::max<std::size_t>(at, ElementEnd(child->v.element));
    }
    return search(std::min<std::size_t>(element.end_pos.offset, html.size()));
}

// The bytes of the node's tokens that no later tag can hide in: its tags, a comment, raw text.
// gumbo joins the characters on both sides of an end tag it passes over into one text node
// whose written text holds the tag, so text read as markup does not count.
void AddTokens(std::string_view html, const GumboNode* node, std::vector<SourceRange>& tokens) {
    if (IsElement(node)) {
        const GumboElement& element = node->v.element;
        if (element.original_tag.length > 0)
            tokens.push_back(
                {element.start_pos.offset, element.start_pos.offset + element.original_tag.length});
        if (element.original_end_tag.length > 0) {
            const std::size_t endTag = OffsetOf(html, element.original_end_tag.data);
            tokens.push_back({endTag, endTag + element.original_end_tag.length});
        }
    } else if (node->type == GUMBO_NODE_COMMENT || node->type == GUMBO_NODE_CDATA ||
               HoldsRawText(node->parent)) {
        const GumboStringPiece& written = node->v.text.original_text;
        if (written.length > 0) {
            const std::size_t begin = OffsetOf(html, written.data);
            tokens.push_back({begin, begin + written.length});
        }
    }
}

// Everything one walk of a tree gathers.
struct TreeWalk {
    std::vector<Anchor> anchors;
    std::vector<std::size_t> closedAt;        // where the parser ended each anchor
    std::vector<std::size_t> markupPlaces;    // start of each node, in tree order,
    std::vector<std::size_t> enclosingAnchor; // with the index of its innermost HTML anchor
    std::vector<std::size_t> rootAttributes;  // attributes of <html> and <body>, as written
    std::vector<SourceRange> tokens;          // see AddTokens
    std::size_t foreignBreak = std::string_view::npos;
    // The first `<meta>` in the source that the tree builder inserts and that declares an
    // encoding: the browser changes to it while its choice is tentative.
    const Encoding* metaEncoding = nullptr;
    SourceRange metaTag;
};

void Walk(std::string_view html, const GumboNode* document, TreeWalk& walk) {
    struct Pending {
        const GumboNode* node;
        bool inTemplate;
        std::size_t anchor;     // the innermost HTML anchor around it, by index
        std::size_t laterStart; // where the earliest of its and its ancestors' later siblings
                                // starts
    };
    constexpr std::size_t none = std::string_view::npos;
    std::vector<Pending> pending{{document, false, none, none}};
    while (!pending.empty()) {
        Pending at = pending.back();
        pending.pop_back();
        const GumboNode* node = at.node;
        if (node->type != GUMBO_NODE_DOCUMENT) {
            walk.markupPlaces.push_back(StartOf(node));
            walk.enclosingAnchor.push_back(at.anchor);
            AddTokens(html, node, walk.tokens);
        }
        if (node->type != GUMBO_NODE_DOCUMENT && !IsElement(node))
            continue;
        if (IsElement(node)) {
            const GumboElement& element = node->v.element;
            const bool inHtml = element.tag_namespace == GUMBO_NAMESPACE_HTML;
            if (Written(node) && element.tag == GUMBO_TAG_A &&
                (inHtml || element.tag_namespace == GUMBO_NAMESPACE_SVG)) {
                walk.anchors.push_back(AnchorOf(html, node,
                                                !inHtml         ? AnchorPlace::Svg
                                                : at.inTemplate ? AnchorPlace::Template
                                                                : AnchorPlace::Page,
                                                at.laterStart));
                walk.closedAt.push_back(element.end_pos.offset);
                if (inHtml)
                    at.anchor = walk.anchors.size() - 1;
            }
            if (Written(node) && element.tag_namespace == GUMBO_NAMESPACE_MATHML &&
                AttributeNamed(element, "href") != nullptr) {
                walk.anchors.push_back(AnchorOf(html, node, AnchorPlace::MathMl, at.laterStart));
                walk.closedAt.push_back(element.end_pos.offset);
            }
            if (Written(node) && inHtml && element.tag == GUMBO_TAG_AREA) {
                walk.anchors.push_back(AnchorOf(html, node, AnchorPlace::Area, at.laterStart));
                walk.closedAt.push_back(element.end_pos.offset);
            }
            if (inHtml && (element.tag == GUMBO_TAG_HTML || element.tag == GUMBO_TAG_BODY)) {
                for (unsigned i = 0; i < element.attributes.length; ++i)
                    walk.rootAttributes.push_back(OffsetOf(
                        html, static_cast<const GumboAttribute*>(element.attributes.data[i])
                                  ->original_name.data));
            }
            if (inHtml && Written(node) && element.tag == GUMBO_TAG_META &&
                (walk.metaEncoding == nullptr || element.start_pos.offset < walk.metaTag.begin)) {
                // The tree's order is not the source's: the first met is the first written.
                if (const Encoding* declared = MetaElementEncoding(html, element)) {
                    walk.metaEncoding = declared;
                    walk.metaTag = {element.start_pos.offset,
                                    element.start_pos.offset + element.original_tag.length};
                }
            }
            if (Written(node) && BreaksOutOf(element))
                walk.foreignBreak = std::min(walk.foreignBreak, ForeignBreak(html, element));
        }
        const bool inTemplate = at.inTemplate || node->type == GUMBO_NODE_TEMPLATE;
        const GumboVector& children = Children(node);
        std::size_t laterStart = at.laterStart; // what follows the node follows its children
        for (unsigned i = children.length; i-- > 0;) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            pending.push_back({child, inTemplate, at.anchor, laterStart});
            laterStart = std::min(laterStart, WrittenStart(child));
        }
    }
}

// The first anchor whose bytes strictly hold `offset`, among anchors sorted by start.
std::size_t AnchorHolding(const std::vector<Anchor>& anchors, const std::vector<std::size_t>& order,
                          std::size_t offset) {
    auto next =
        std::upper_bound(order.begin(), order.end(), offset, [&](std::size_t value, std::size_t i) {
            return value < anchors[i].element.begin;
        });
    if (next == order.begin())
        return anchors.size();
    const Anchor& anchor = anchors[*(next - 1)];
    return anchor.element.begin < offset && offset < anchor.element.end ? *(next - 1)
                                                                        : anchors.size();
}

// The `<a` start tags (`opening`) or `</a>` end tags in the page that no node accounts for:
// those the parser dropped or passed over.
std::vector<std::size_t> UnaccountedTags(std::string_view html, std::vector<SourceRange> tokens,
                                         bool opening) {
    std::sort(tokens.begin(), tokens.end(),
              [](const SourceRange& x, const SourceRange& y) { return x.begin < y.begin; });
    const std::string_view mark = opening ? "<" : "</";
    std::vector<std::size_t> unaccounted;
    std::size_t next = 0;
    std::size_t coveredTo = 0;
    for (std::size_t at = html.find(mark); at != std::string_view::npos;
         at = html.find(mark, at + mark.size())) {
        const std::size_t name = at + mark.size();
        if (name + 1 >= html.size() || (html[name] | 0x20) != 'a' || !IsTagEnd(html[name + 1]))
            continue;
        for (; next < tokens.size() && tokens[next].begin <= at; ++next)
            coveredTo = std::max(coveredTo, tokens[next].end);
        if (at >= coveredTo)
            unaccounted.push_back(at);
    }
    return unaccounted;
}

// Whether the start tag at `at` may name a mail target, as the byte scan that spares a page its
// tree judges it (so a page it spares holds none).
bool MayNameMailTarget(std::string_view html, std::size_t at) {
    const std::size_t end = html.find('>', at);
    return MayHoldMailto(html.substr(at, end == std::string_view::npos ? end : end - at));
}

// Marks what the parser repaired beyond one anchor's own tags (a copy of an anchor that the
// parser makes comes only after it ended the anchor at another tag): markup of its content
// that lands outside it (reconstructed formatting, misnested blocks, `<html>` and
// `<body>` attributes), an `</a>` in it that the parser passed over, an anchor ended by the
// next anchor or standing in one that is a link, anchors holding or after a foreign break.
// An anchor without a target is no link: one in it, or one whose start tag ends it, is a link
// of its own.
void MarkRepairs(std::string_view html, TreeWalk& walk) {
    std::vector<Anchor>& anchors = walk.anchors;
    std::vector<std::size_t> order; // HTML anchors on the page, by start
    for (std::size_t i = 0; i < anchors.size(); ++i)
        if (anchors[i].place != AnchorPlace::Svg && anchors[i].place != AnchorPlace::MathMl &&
            anchors[i].place != AnchorPlace::Area)
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return anchors[a].element.begin < anchors[b].element.begin;
    });
    auto mark = [&](std::size_t i, AnchorRepair repair) {
        if (i < anchors.size() && anchors[i].repair == AnchorRepair::None)
            anchors[i].repair = repair;
    };
    std::size_t linkReach = 0; // where the last of the earlier links ends in the source
    for (std::size_t k = 0; k < order.size(); ++k) {
        Anchor& anchor = anchors[order[k]];
        if (k > 0) {
            Anchor& previous = anchors[order[k - 1]];
            if (walk.closedAt[order[k - 1]] == anchor.element.begin &&
                (previous.repair == AnchorRepair::NoEndTag ||
                 previous.repair == AnchorRepair::None)) {
                previous.repair = AnchorRepair::Nested;
                if (previous.href)
                    anchor.repair = AnchorRepair::Nested;
            } else if (anchor.element.begin < previous.element.end) {
                mark(order[k - 1], AnchorRepair::Nested);
            }
        }
        if (anchor.element.begin < linkReach)
            mark(order[k], AnchorRepair::Nested);
        if (anchor.href)
            linkReach = std::max(linkReach, anchor.element.end);
    }
    for (std::size_t n = 0; n < walk.markupPlaces.size(); ++n) {
        const std::size_t i = AnchorHolding(anchors, order, walk.markupPlaces[n]);
        if (i != walk.enclosingAnchor[n])
            mark(i, AnchorRepair::MarkupEscapes);
    }
    for (std::size_t offset : walk.rootAttributes)
        mark(AnchorHolding(anchors, order, offset), AnchorRepair::MarkupEscapes);
    for (std::size_t offset : UnaccountedTags(html, walk.tokens, false))
        mark(AnchorHolding(anchors, order, offset), AnchorRepair::PassedOverEndTag);
    for (std::size_t i : order)
        if (anchors[i].element.end > walk.foreignBreak)
            mark(i, AnchorRepair::AfterForeignBreak);
    // Browsers read what follows the break as HTML: a foreign link there is a page's anchor
    // that the parser misread.
    for (Anchor& anchor : anchors) {
        if ((anchor.place == AnchorPlace::Svg || anchor.place == AnchorPlace::MathMl) &&
            anchor.element.end > walk.foreignBreak) {
            anchor.place = AnchorPlace::Page;
            anchor.repair = AnchorRepair::AfterForeignBreak;
        }
    }
}

// The range that holds the offset, or null.
const SourceRange* Holding(const std::vector<SourceRange>& ranges, std::size_t offset) {
    for (const SourceRange& range : ranges)
        if (range.begin <= offset && offset < range.end)
            return &range;
    return nullptr;
}

} // namespace

bool HoldsRawText(const GumboNode* node) {
    if (!IsElement(node) || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    switch (node->v.element.tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PLAINTEXT:
        return true;
    default:
        return false;
    }
}

bool LaysOutInline(GumboTag tag) {
    static constexpr GumboTag inlineTags[] = {
        GUMBO_TAG_A,      GUMBO_TAG_ABBR,   GUMBO_TAG_ACRONYM, GUMBO_TAG_B,     GUMBO_TAG_BDI,
        GUMBO_TAG_BDO,    GUMBO_TAG_BIG,    GUMBO_TAG_CITE,    GUMBO_TAG_CODE,  GUMBO_TAG_DATA,
        GUMBO_TAG_DEL,    GUMBO_TAG_DFN,    GUMBO_TAG_EM,      GUMBO_TAG_FONT,  GUMBO_TAG_I,
        GUMBO_TAG_INS,    GUMBO_TAG_KBD,    GUMBO_TAG_LABEL,   GUMBO_TAG_MARK,  GUMBO_TAG_NOBR,
        GUMBO_TAG_Q,      GUMBO_TAG_S,      GUMBO_TAG_SAMP,    GUMBO_TAG_SMALL, GUMBO_TAG_SPAN,
        GUMBO_TAG_STRIKE, GUMBO_TAG_STRONG, GUMBO_TAG_SUB,     GUMBO_TAG_SUP,   GUMBO_TAG_TIME,
        GUMBO_TAG_TT,     GUMBO_TAG_U,      GUMBO_TAG_VAR,     GUMBO_TAG_WBR};
    return std::find(std::begin(inlineTags), std::end(inlineTags), tag) != std::end(inlineTags);
}

std::size_t WrittenStart(const GumboNode* node) {
    return (static_cast<unsigned>(node->parse_flags) &
            GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT) != 0
               ? std::string_view::npos
               : StartOf(node);
}

bool RebuiltAround(const GumboNode* node) {
    constexpr unsigned rebuilt = unsigned{GUMBO_INSERTION_ADOPTION_AGENCY_MOVED} |
                                 unsigned{GUMBO_INSERTION_ADOPTION_AGENCY_CLONED};
    for (const GumboNode* up = node->parent; up != nullptr && IsElement(up); up = up->parent)
        if ((static_cast<unsigned>(up->parse_flags) & rebuilt) != 0)
            return true;
    return false;
}

bool ReadAsBodyContent(const GumboNode* node, std::size_t laterStart) {
    constexpr unsigned placedElsewhere = unsigned{GUMBO_INSERTION_FOSTER_PARENTED} |
                                         unsigned{GUMBO_INSERTION_ADOPTION_AGENCY_MOVED} |
                                         unsigned{GUMBO_INSERTION_ADOPTION_AGENCY_CLONED} |
                                         unsigned{GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT};
    if ((static_cast<unsigned>(node->parse_flags) & placedElsewhere) != 0 ||
        laterStart < StartOf(node))
        return false;
    bool inCell = false;
    for (const GumboNode* up = node->parent; up != nullptr && IsElement(up); up = up->parent) {
        const GumboElement& element = up->v.element;
        if (up->type == GUMBO_NODE_TEMPLATE || element.tag_namespace != GUMBO_NAMESPACE_HTML)
            return false;
        switch (element.tag) {
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_CAPTION:
            inCell = true;
            break;
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_COLGROUP:
            if (!inCell)
                return false;
            break;
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_FRAMESET:
            return false;
        default:
            break;
        }
    }
    return true;
}

PageScan ScanPage(std::string_view html) {
    PageScan scan;
    auto tree = std::make_shared<PageTree>(html);
    TreeWalk walk;
    Walk(tree->Text(), tree->Document(), walk);
    MarkRepairs(tree->Text(), walk);
    for (std::size_t offset : UnaccountedTags(tree->Text(), std::move(walk.tokens), true))
        if (MayNameMailTarget(tree->Text(), offset))
            scan.droppedMailTags.push_back(offset);
    // Read from the tree a browser with script builds: a `<meta>` inside `<noscript>` is text.
    scan.metaEncoding = walk.metaEncoding;
    scan.metaTag = walk.metaTag;
    scan.anchors = std::move(walk.anchors);
    if (!tree->NoscriptText().empty()) {
        // The page as gumbo reads it without script, for its `<noscript>` anchors.
        GumboMemory memory;
        const GumboOptions options = memory.Options();
        const GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
        TreeWalk fallback;
        Walk(html, output->document, fallback);
        for (Anchor& anchor : fallback.anchors) {
            if (const SourceRange* text = Holding(tree->NoscriptText(), anchor.element.begin)) {
                // Without an end tag the link ends where the `</noscript>` ends the element.
                const std::size_t reach = anchor.repair == AnchorRepair::NoEndTag
                                              ? anchor.content.begin
                                              : anchor.element.end;
                if (reach > text->end && MailtoAddress(anchor.href.value_or("")) &&
                    scan.noscriptLinkAcrossLine == 0)
                    scan.noscriptLinkAcrossLine = anchor.line;
                anchor.place = AnchorPlace::Noscript;
                scan.anchors.push_back(std::move(anchor));
            }
        }
    }
    // The tree's order is not always the source's (the parser moves misplaced markup).
    std::stable_sort(
        scan.anchors.begin(), scan.anchors.end(),
        [](const Anchor& a, const Anchor& b) { return a.element.begin < b.element.begin; });
    scan.tree = std::move(tree);
    return scan;
}

std::optional<std::string> MailtoAddress(std::string_view href) {
    while (!href.empty() && static_cast<unsigned char>(href.front()) <= 0x20)
        href.remove_prefix(1);
    while (!href.empty() && static_cast<unsigned char>(href.back()) <= 0x20)
        href.remove_suffix(1);
    std::string url;
    for (char c : href)
        if (c != '\t' && c != '\n' && c != '\r')
            url += c;
    constexpr std::string_view scheme = "mailto:";
    if (url.size() < scheme.size() || strncasecmp(url.data(), scheme.data(), scheme.size()) != 0)
        return std::nullopt;
    return url.substr(scheme.size());
}
