// The rewrite of one page, on any bytes: the first byte picks the style (and, for the modern
// one, whether the script tag is added), the rest is the page. Checked for UTF-8 pages: the
// script tag is added once at most, and with it taken out, every changed range is exactly one
// anchor from its `<a` to its own `</a>`, or exactly the written bytes of one address in a text
// node; cutting each new element back gives the page byte for byte, the new page parses to the
// same tree outside the new elements (a text node that held addresses split around them), every
// mail link not rewritten is reported, every address in the page's text is hidden or reported,
// and a second rewrite changes nothing. On every page, the result equals the one reached with all
// trees built (no byte scan deciding that a tree cannot matter).
// And check's shortcuts: the text it reads without a tree is the text read with one, and where
// its scan clears the document's text, the DOM-text finder finds nothing there. And the scan for
// a spelling of "mailto:", which looks at several bytes at once, answers as a look at each offset.
#include "site/find/address_finders.h"
#include "site/html/gumbo_memory.h"
#include "site/html/html_anchors.h"
#include "site/html/mail_link_scan.h"
#include "site/html/page_charset.h"
#include "site/html/page_markers.h"
#include "site/html/page_tree.h"
#include "site/html/parsed_page.h"
#include "site/html/text_addresses.h"

#include "site/rewrite/rewrite_page.h"
#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// Where a text node of the page held hidden addresses: their characters in its text.
using HiddenRuns = std::map<std::size_t, std::vector<SourceRange>>; // by the node's start

// The tree as text, each rewritten anchor and each element that took an address's place (by
// where they start) one mark without its content, each text node that held addresses the text
// around such marks: a second reading of "the same tree outside the new elements", apart from
// the comparison the rewrite itself uses.
std::string Outline(const GumboNode* document, const std::vector<std::size_t>& anchorStarts,
                    const std::vector<std::size_t>& textElementStarts, const HiddenRuns& runs) {
    std::string out;
    std::vector<const GumboNode*> pending{document};
    auto text = [&](std::string_view piece) {
        if (!out.empty() && out.back() == '}') {
            out.pop_back(); // adjacent texts read as one
            out.append(piece) += '}';
        } else {
            out.append("{t:").append(piece) += '}';
        }
    };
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
            const bool written = (node->parse_flags & GUMBO_INSERTION_BY_PARSER) == 0;
            const auto startsAt = [&](const std::vector<std::size_t>& starts) {
                return written && std::find(starts.begin(), starts.end(),
                                            element.start_pos.offset) != starts.end();
            };
            if (element.tag == GUMBO_TAG_A && element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                startsAt(anchorStarts)) {
                out += "[rewritten]";
                continue;
            }
            if (startsAt(textElementStarts)) {
                out += "[hidden]";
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
        } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            const std::string_view all = node->v.text.text;
            const auto held = runs.find(node->v.text.start_pos.offset);
            std::size_t copied = 0;
            if (held != runs.end()) {
                for (const SourceRange& run : held->second) {
                    if (run.begin > copied)
                        text(all.substr(copied, run.begin - copied));
                    out += "[hidden]";
                    copied = run.end;
                }
            }
            if (copied < all.size())
                text(all.substr(copied));
            continue;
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

// The text node of `tree` that starts at or before `offset` and holds it.
std::size_t TextNodeStart(const GumboNode* document, std::size_t offset) {
    std::vector<const GumboNode*> pending{document};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            const std::size_t begin = node->v.text.start_pos.offset;
            if (begin <= offset && offset < begin + node->v.text.original_text.length)
                return begin;
            continue;
        }
        if (node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_ELEMENT &&
            node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    Require(false, "a hidden address outside every text node");
    return 0;
}

// Where an element that took an address's place ends, if one starts at `at`.
std::size_t TextElementEnd(std::string_view changed, std::size_t at) {
    for (const auto& [open, close] :
         {std::pair<std::string_view, std::string_view>{"<span data-mirevox-text=", "</span>"},
          {"<SCRIPT>text = new Array(", "</SCRIPT>"}}) {
        if (changed.substr(at, open.size()) == open) {
            const std::size_t end = changed.find(close, at);
            Require(end != std::string_view::npos, "an element for a text without its end");
            return end + close.size();
        }
    }
    return std::string_view::npos;
}

// Whether `offset` lies in a mail link's content, which its link code or its report covers.
bool InMailLink(const std::vector<Anchor>& anchors, std::size_t offset) {
    return std::any_of(anchors.begin(), anchors.end(), [&](const Anchor& anchor) {
        return IsMailLink(anchor) && anchor.content.begin <= offset && offset < anchor.element.end;
    });
}

// `changed`: the rewritten page without the script tag.
void CheckRewrite(std::string_view page, const PageRewrite& rewrite, const std::string& changed) {
    const PageScan before = ScanPage(page);
    // Anchors the parser dropped that may name a mail target are reported as such.
    std::size_t mailLinks = before.droppedMailTags.size();
    for (const Anchor& anchor : before.anchors)
        mailLinks += IsMailLink(anchor) ? 1 : 0;
    Require(mailLinks == rewrite.rewritten + rewrite.leftAlone.size(),
            "a mail link neither rewritten nor reported");
    // The places an element may take, in the page's order: whole anchors on the page and the
    // written bytes of addresses in text.
    struct Place {
        SourceRange range;
        const Anchor* anchor; // null for an address
        SourceRange inNodeText;
    };
    std::vector<Place> places;
    std::size_t inText = 0;
    for (const TextAddress& address : AddressesInPage(page, before)) {
        if (InMailLink(before.anchors, address.written.begin) || address.address == decoy)
            continue;
        ++inText;
        if (address.where.empty())
            places.push_back({address.written, nullptr, address.inNodeText});
    }
    // Addresses that markup splits are reported besides (they are no one text node's), and so
    // is each address a classic line spells out.
    const std::size_t besides = static_cast<std::size_t>(std::count_if(
        rewrite.leftVisible.begin(), rewrite.leftVisible.end(), [](const LeftVisible& v) {
            return v.reason == "split by markup in the text" ||
                   v.reason.find("joins quoted characters") != std::string::npos;
        }));
    Require(inText == rewrite.hidden + rewrite.leftVisible.size() - besides,
            "an address in text neither hidden nor reported");
    if (rewrite.rewritten + rewrite.hidden == 0)
        return;
    for (const Anchor& anchor : before.anchors)
        if (anchor.place == AnchorPlace::Page)
            places.push_back({anchor.element, &anchor, {}});
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.range.begin < b.range.begin; });

    const PageScan after = ScanPage(changed);
    std::map<std::size_t, const Anchor*> made; // the new anchors, by start
    for (const Anchor& anchor : after.anchors)
        if (anchor.place == AnchorPlace::Page && anchor.href == target)
            made[anchor.element.begin] = &anchor;
    // Page and result side by side: equal bytes up to each place, where the result holds either
    // the same bytes or a new element.
    std::vector<std::size_t> beforeAnchors, afterAnchors, textElements;
    HiddenRuns runs;
    std::size_t inPage = 0;
    std::size_t inChanged = 0;
    std::size_t anchorsMade = 0;
    std::size_t textsMade = 0;
    for (const Place& place : places) {
        if (place.range.begin < inPage)
            continue; // inside a place already replaced
        const std::size_t gap = place.range.begin - inPage;
        if (page.substr(inPage, gap) != std::string_view(changed).substr(inChanged, gap))
            break; // told below
        const std::size_t at = inChanged + gap;
        std::size_t end = std::string_view::npos;
        if (place.anchor) {
            const auto found = made.find(at);
            if (found != made.end()) {
                Require(IsWholeAnchor(page, *place.anchor),
                        "a range that is not one anchor was replaced");
                end = found->second->element.end;
                beforeAnchors.push_back(place.range.begin);
                afterAnchors.push_back(at);
                ++anchorsMade;
            }
        } else if ((end = TextElementEnd(changed, at)) != std::string_view::npos) {
            textElements.push_back(at);
            runs[TextNodeStart(before.tree->Document(), place.range.begin)].push_back(
                place.inNodeText);
            ++textsMade;
        }
        if (end == std::string_view::npos)
            continue;
        inPage = place.range.end;
        inChanged = end;
    }
    Require(page.substr(inPage) == std::string_view(changed).substr(inChanged),
            "bytes outside the new elements changed");
    Require(anchorsMade == rewrite.rewritten, "new elements are not the rewritten anchors");
    Require(textsMade == rewrite.hidden, "new elements are not the hidden addresses");
    Require(Outline(before.tree->Document(), beforeAnchors, {}, runs) ==
                Outline(after.tree->Document(), afterAnchors, textElements, {}),
            "the tree changed outside the new elements");
}

bool SameResult(const PageRewrite& a, const PageRewrite& b) {
    if (a.content != b.content || a.rewritten != b.rewritten || a.unreadable != b.unreadable ||
        a.leftAlone.size() != b.leftAlone.size() || a.hidden != b.hidden ||
        a.leftVisible.size() != b.leftVisible.size())
        return false;
    for (std::size_t i = 0; i < a.leftVisible.size(); ++i)
        if (a.leftVisible[i].line != b.leftVisible[i].line ||
            a.leftVisible[i].address != b.leftVisible[i].address ||
            a.leftVisible[i].reason != b.leftVisible[i].reason)
            return false;
    for (std::size_t i = 0; i < a.leftAlone.size(); ++i)
        if (a.leftAlone[i].line != b.leftAlone[i].line ||
            a.leftAlone[i].reason != b.leftAlone[i].reason)
            return false;
    return true;
}

void CheckReadingShortcuts(std::string_view page) {
    Require(MayHoldSpelledOut(page) || FindSpelledOut(page).empty(),
            "the scan cleared a page with a spelled-out address");
    PageText text;
    std::string reason;
    ParsedPage whole;
    if (!PageTextAsUtf8(page, text, reason) || !text.unparsed.empty() ||
        !ParsePage(page, whole).empty())
        return;
    Require(whole.Parsed() == text.text, "the text read without a tree is not the tree's");
    if (MayHoldTextAt(text.text))
        return;
    try {
        Require(FindDomText(text.text).empty(), "the scan cleared a text with an address");
    } catch (const ParseBudgetPassed&) {
    }
}

void CheckMailtoScan(std::string_view page) {
    bool spelled = false;
    for (std::size_t at = 0; at < page.size() && !spelled; ++at)
        spelled = SpellsMailtoAt(page.substr(at));
    Require(MayHoldMailto(page) == spelled, "the mailto: scan differs from a look at each offset");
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
    CheckMailtoScan(page);
    if (page.find("decoy.fuzz") != std::string_view::npos ||
        page.find("data-mirevox-text") != std::string_view::npos ||
        page.find("text = new Array(") != std::string_view::npos ||
        page.find("mirevox-link.js") != std::string_view::npos || MayHoldOffRegion(page))
        return 0; // the decoy and the text elements' openings mark the new elements, the
                  // script's name the added tag; off regions are the author's to keep

    CheckReadingShortcuts(page);
    const PageRewrite rewrite = RewritePage(page, options);
    Require(SameResult(rewrite, RewritePageWithAllTrees(page, options)),
            "the shortcut changed the result");
    if (!rewrite.unreadable.empty() || rewrite.rewritten + rewrite.hidden == 0)
        return 0;
    const PageRewrite again = RewritePage(rewrite.content, options);
    Require(again.rewritten == 0 && again.hidden == 0, "a second rewrite changed the page");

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
