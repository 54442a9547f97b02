#include "site/html/text_addresses.h"

#include "site/html/body_content.h"
#include "site/html/element_attributes.h"
#include "site/html/page_tree.h"

#include "text/addresses.h"
#include "text/ascii.h"
#include "text/url.h"
#include "text/utf8.h"
#include "text/windows1252.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <gumbo.h>
#include <strings.h>

namespace {

struct NamedReference {
    std::string_view name;
    std::string_view text;
};

// The named references an address or the text around it most often uses; the others are lined
// up with the parser's text by what follows them.
constexpr NamedReference namedReferences[] = {
    {"amp;", "&"},         {"lt;", "<"},     {"gt;", ">"},     {"quot;", "\""},  {"apos;", "'"},
    {"commat;", "@"},      {"period;", "."}, {"lowbar;", "_"}, {"plus;", "+"},   {"hyphen;", "-"},
    {"nbsp;", "\xC2\xA0"}, {"amp", "&"},     {"lt", "<"},      {"gt", ">"},      {"quot", "\""},
    {"nbsp", "\xC2\xA0"},  {"excl;", "!"},   {"num;", "#"},    {"dollar;", "$"}, {"percnt;", "%"},
    {"ast;", "*"},         {"equals;", "="}, {"quest;", "?"},  {"sol;", "/"},    {"lpar;", "("},
    {"rpar;", ")"},        {"colon;", ":"},  {"semi;", ";"},   {"comma;", ","},  {"grave;", "`"},
    {"Hat;", "^"},         {"verbar;", "|"}, {"lsqb;", "["},   {"rsqb;", "]"},   {"lcub;", "{"},
    {"rcub;", "}"},
};

// The text of a numeric reference's value, as the HTML standard reads it: no character, a
// surrogate or a value past U+10FFFF give U+FFFD, the C1 controls the windows-1252 characters
// of their bytes.
std::string NumericText(std::uint32_t value) {
    std::string out;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
        value = 0xFFFD;
    else if (value >= 0x80 && value < 0xA0)
        value = Windows1252Character(static_cast<unsigned char>(value));
    AppendUtf8(value, out);
    return out;
}

// The reference at `at` (which holds `&`): its length and text, or 0 where this reading does not
// know it.
std::size_t ReadReference(std::string_view raw, std::size_t at, std::string& text) {
    std::size_t i = at + 1;
    if (i < raw.size() && raw[i] == '#') {
        const bool hex = ++i < raw.size() && (raw[i] == 'x' || raw[i] == 'X');
        if (hex)
            ++i;
        const std::size_t digits = i;
        std::uint32_t value = 0;
        for (; i < raw.size(); ++i) {
            const char c = raw[i];
            const int digit = c >= '0' && c <= '9'          ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0)
                break;
            value = std::min<std::uint32_t>(value * (hex ? 16u : 10u) + unsigned(digit), 0x110000);
        }
        if (i == digits)
            return 0;
        if (i < raw.size() && raw[i] == ';')
            ++i;
        text = NumericText(value);
        return i - at;
    }
    const std::string_view rest = raw.substr(at + 1);
    for (const NamedReference& reference : namedReferences) {
        if (rest.substr(0, reference.name.size()) == reference.name) {
            text = reference.text;
            return reference.name.size() + 1;
        }
    }
    return 0;
}

// The text with the references ReadReference knows decoded: what harvesters decode.
std::string Decoded(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::string text;
        const std::size_t length = raw[i] == '&' ? ReadReference(raw, i, text) : 0;
        if (length == 0) {
            out += raw[i];
        } else {
            out += text;
            i += length - 1;
        }
    }
    return out;
}

// One piece of written text and the characters the parser made of it.
struct Piece {
    std::size_t rawBegin, rawEnd;
    std::size_t textBegin, textEnd;
};

// How the written run `raw` became the parser's `text`, piece by piece: a byte, a line break, a
// reference. A reference this reading does not know is lined up by the written byte that follows
// it. False where the two cannot be lined up (markup the parser passed over, a dropped byte).
bool LineUp(std::string_view raw, std::string_view text, std::vector<Piece>& pieces) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < raw.size()) {
        if (raw[i] == '&') {
            std::string expansion;
            std::size_t length = ReadReference(raw, i, expansion);
            if (length > 0 && text.substr(j, expansion.size()) == expansion) {
                pieces.push_back({i, i + length, j, j + expansion.size()});
                i += length;
                j += expansion.size();
                continue;
            }
            std::size_t end = i + 1;
            while (end < raw.size() && (std::isalnum(static_cast<unsigned char>(raw[end])) ||
                                        (length > 0 && raw[end] == '#')))
                ++end;
            if (end < raw.size() && raw[end] == ';')
                ++end;
            if (end > i + 1) {
                std::size_t textEnd = text.size();
                if (end < raw.size()) {
                    if (raw[end] == '&')
                        return false;
                    textEnd = text.find(raw[end] == '\r' ? '\n' : raw[end], j);
                    if (textEnd == std::string_view::npos)
                        return false;
                }
                pieces.push_back({i, end, j, textEnd});
                i = end;
                j = textEnd;
                continue;
            }
        }
        const bool lineBreak = raw[i] == '\r';
        const std::size_t length = lineBreak && i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
        if (j >= text.size() || text[j] != (lineBreak ? '\n' : raw[i]))
            return false;
        pieces.push_back({i, i + length, j, j + 1});
        i += length;
        ++j;
    }
    return j == text.size();
}

// The written bytes of the characters [begin, end) of the text, when they start and end with
// whole pieces.
bool WrittenRange(const std::vector<Piece>& pieces, std::size_t begin, std::size_t end,
                  SourceRange& written) {
    auto first = std::find_if(pieces.begin(), pieces.end(),
                              [&](const Piece& piece) { return piece.textBegin >= begin; });
    auto last = std::find_if(pieces.begin(), pieces.end(),
                             [&](const Piece& piece) { return piece.textEnd >= end; });
    if (first == pieces.end() || last == pieces.end() || first->textBegin != begin ||
        last->textEnd != end)
        return false;
    written = {first->rawBegin, last->rawEnd};
    return true;
}

std::size_t OffsetIn(std::string_view parsed, const char* pointer) {
    return static_cast<std::size_t>(pointer - parsed.data());
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

std::string TagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return Lowercase(std::string_view(name.data, name.length));
}

bool IsJsonLd(const GumboElement& script) {
    const GumboAttribute* type = AttributeNamed(script, "type");
    return type != nullptr && Lowercase(type->value).find("ld+json") != std::string::npos;
}

// Where an element puts the text in it out of reach of link code, the innermost such element
// naming it, given where the element stands; empty where nothing does.
std::string PlaceInside(const GumboNode* node, const std::string& around) {
    if (node->type == GUMBO_NODE_TEMPLATE)
        return "in <template>";
    const GumboElement& element = node->v.element;
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG)
        return "in SVG text";
    if (element.tag_namespace == GUMBO_NAMESPACE_MATHML)
        return "in MathML text";
    switch (element.tag) {
    case GUMBO_TAG_SCRIPT:
        return IsJsonLd(element) ? "in JSON-LD" : "in <script>";
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_HEAD:
        return "in <" + TagName(element) + ">";
    default:
        return around;
    }
}

// Elements whose text the parser keeps as written: references in it are characters to the
// browser, but not to a harvester. (`<title>` and `<textarea>` have theirs decoded.)
bool KeepsReferences(const GumboNode* node) {
    return HoldsRawText(node) && node->v.element.tag != GUMBO_TAG_TITLE &&
           node->v.element.tag != GUMBO_TAG_TEXTAREA;
}

// A mail link's target, which the anchors' own reading covers.
bool IsMailTarget(const GumboElement& element, const GumboAttribute& attribute) {
    return strcasecmp(attribute.name, "href") == 0 &&
           (element.tag == GUMBO_TAG_A || element.tag == GUMBO_TAG_AREA ||
            element.tag_namespace == GUMBO_NAMESPACE_MATHML) &&
           MailtoAddress(attribute.value);
}

class AddressWalk {
public:
    explicit AddressWalk(std::string_view parsed) : parsed_(parsed) {
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < parsed.size(); ++i)
            if (parsed[i] == '\n')
                lineStarts_.push_back(i + 1);
    }

    unsigned LineAt(std::size_t offset) const {
        return static_cast<unsigned>(
            std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin());
    }

    // Every address in `text`, which starts at `offset` of the parsed text and cannot give way
    // to an element.
    void Visible(std::string_view text, std::size_t offset, const std::string& where) {
        for (AddressAt& at : AddressesIn(text)) {
            const unsigned line =
                LineAt(offset) +
                static_cast<unsigned>(std::count(text.begin(), text.begin() + at.offset, '\n'));
            found.push_back({std::move(at.address), line, {offset, offset}, {}, where});
        }
    }

    void Text(const GumboNode* node, const std::string& where, std::size_t laterStart) {
        const GumboText& text = node->v.text;
        const std::size_t begin = OffsetIn(parsed_, text.original_text.data);
        if (!where.empty()) {
            Visible(KeepsReferences(node->parent) ? Decoded(text.text) : std::string(text.text),
                    begin, where);
            return;
        }
        const std::vector<AddressAt> addresses = AddressesIn(text.text);
        if (addresses.empty())
            return;
        std::vector<Piece> pieces;
        const bool linedUp =
            LineUp(parsed_.substr(begin, text.original_text.length), text.text, pieces);
        const bool placed = ReadAsBodyContent(node, laterStart);
        for (const AddressAt& at : addresses) {
            TextAddress address{
                at.address, 0, {begin, begin}, {at.offset, at.offset + at.address.size()}, {}};
            SourceRange written;
            if (!placed)
                address.where = "where the parser would move an element";
            else if (!linedUp ||
                     !WrittenRange(pieces, at.offset, at.offset + at.address.size(), written))
                address.where = "written with references this reading cannot place";
            else
                address.written = {begin + written.begin, begin + written.end};
            // In body content the parser reads a start tag of phrasing content as it reads a
            // character, rebuilding the same formatting elements first; a script's tag it reads
            // without rebuilding them, which only matters where the text's first character
            // made them.
            constexpr unsigned rebuilt =
                unsigned{GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT} |
                unsigned{GUMBO_INSERTION_BY_PARSER};
            address.quietPlace =
                address.where.empty() && !RebuiltAround(node) &&
                (at.offset > 0 ||
                 (static_cast<unsigned>(node->parent->parse_flags) & rebuilt) == 0);
            address.line = LineAt(address.written.begin);
            found.push_back(std::move(address));
        }
    }

    void Attributes(const GumboNode* node) {
        const GumboElement& element = node->v.element;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            if (IsMailTarget(element, *attribute))
                continue;
            // A harvester decodes a target's %40 as the mail program does.
            Visible(PercentDecode(attribute->value),
                    OffsetIn(parsed_, attribute->original_name.data),
                    "in the " + std::string(attribute->name) + " attribute of <" +
                        TagName(element) + ">");
        }
    }

    std::vector<TextAddress> found;

private:
    std::string_view parsed_;
    std::vector<std::size_t> lineStarts_;
};

} // namespace

std::vector<TextAddress> AddressesInPage(std::string_view parsed, const PageScan& scan) {
    if (!MayHoldAddress(parsed))
        return {};
    // The tree points into its own text, which is the parsed text but for `<noscript>` content.
    AddressWalk walk(scan.tree->Text());
    struct Pending {
        const GumboNode* node;
        std::string where;
        std::size_t laterStart;
    };
    std::vector<Pending> pending{{scan.tree->Document(), {}, std::string_view::npos}};
    while (!pending.empty()) {
        const Pending at = std::move(pending.back());
        pending.pop_back();
        const GumboNode* node = at.node;
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
            walk.Text(node, at.where, at.laterStart);
            continue;
        case GUMBO_NODE_COMMENT:
            walk.Visible(Decoded(node->v.text.text),
                         OffsetIn(scan.tree->Text(), node->v.text.original_text.data),
                         "in a comment");
            continue;
        case GUMBO_NODE_WHITESPACE:
            continue;
        default:
            break;
        }
        std::string where = at.where;
        const GumboVector* children = &node->v.document.children;
        if (IsElement(node)) {
            walk.Attributes(node);
            where = PlaceInside(node, at.where);
            children = &node->v.element.children;
        }
        std::size_t laterStart = at.laterStart; // what follows the node follows its children
        for (unsigned i = children->length; i-- > 0;) {
            const auto* child = static_cast<const GumboNode*>(children->data[i]);
            pending.push_back({child, where, laterStart});
            laterStart = std::min(laterStart, WrittenStart(child));
        }
    }
    // A browser with script reads a `<noscript>`'s content as text: the tree holds it blanked.
    for (const SourceRange& range : scan.tree->NoscriptText())
        walk.Visible(Decoded(parsed.substr(range.begin, range.end - range.begin)), range.begin,
                     "in <noscript>");
    std::stable_sort(walk.found.begin(), walk.found.end(),
                     [](const TextAddress& a, const TextAddress& b) {
                         return a.written.begin < b.written.begin;
                     });
    return std::move(walk.found);
}

std::vector<TextAddress> AddressesAcrossMarkup(std::string_view parsed, const PageScan& scan,
                                               const std::vector<const TextAddress*>& hidden) {
    std::vector<TextAddress> found;
    if (!MayHoldAddress(parsed))
        return found;
    const std::string_view treeText = scan.tree->Text();
    struct Piece {
        std::size_t at;        // in the joined text
        std::size_t nodeStart; // in the tree's text
    };
    std::string joined;
    std::vector<Piece> pieces;
    const auto blockBreak = [&] {
        if (!joined.empty() && joined.back() != '\n')
            joined += '\n';
    };
    std::vector<const GumboNode*> pending{scan.tree->Document()}; // null closes a block
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr) {
            blockBreak();
            continue;
        }
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            const GumboText& text = node->v.text;
            const std::size_t begin = OffsetIn(treeText, text.original_text.data);
            std::string shown = text.text;
            for (const TextAddress* address : hidden)
                if (address->written.begin >= begin &&
                    address->written.begin < begin + text.original_text.length)
                    shown.replace(address->inNodeText.begin,
                                  address->inNodeText.end - address->inNodeText.begin,
                                  address->inNodeText.end - address->inNodeText.begin, ' ');
            pieces.push_back({joined.size(), begin});
            joined += shown;
            continue;
        }
        if (node->type != GUMBO_NODE_DOCUMENT && !IsElement(node))
            continue;
        if (node->type != GUMBO_NODE_ELEMENT || !LaysOutInline(node->v.element.tag)) {
            blockBreak();
            pending.push_back(nullptr);
        }
        if (IsElement(node) &&
            (node->v.element.tag == GUMBO_TAG_SCRIPT || node->v.element.tag == GUMBO_TAG_STYLE ||
             node->type == GUMBO_NODE_TEMPLATE))
            continue;
        const GumboVector& children =
            IsElement(node) ? node->v.element.children : node->v.document.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    const AddressWalk lines(treeText);
    const auto pieceOf = [&](std::size_t at) {
        return std::upper_bound(pieces.begin(), pieces.end(), at,
                                [](std::size_t value, const Piece& p) { return value < p.at; }) -
               1;
    };
    for (AddressAt& at : AddressesIn(joined)) {
        const auto first = pieceOf(at.offset);
        if (first == pieceOf(at.offset + at.address.size() - 1))
            continue;
        const unsigned line = lines.LineAt(first->nodeStart) +
                              static_cast<unsigned>(std::count(
                                  joined.begin() + static_cast<std::ptrdiff_t>(first->at),
                                  joined.begin() + static_cast<std::ptrdiff_t>(at.offset), '\n'));
        found.push_back({std::move(at.address),
                         line,
                         {first->nodeStart, first->nodeStart},
                         {},
                         "split by markup in the text"});
    }
    return found;
}

bool MayHoldAddress(std::string_view page) {
    if (page.find('@') != std::string_view::npos)
        return true;
    if (page.find("%40") != std::string_view::npos)
        return true;
    constexpr std::string_view commat = "commat";
    for (std::size_t at = page.find('&'); at != std::string_view::npos;
         at = page.find('&', at + 1)) {
        const std::string_view rest = page.substr(at + 1);
        if (!rest.empty() &&
            (rest.front() == '#' || (rest.size() >= commat.size() &&
                                     strncasecmp(rest.data(), commat.data(), commat.size()) == 0)))
            return true;
    }
    return false;
}
