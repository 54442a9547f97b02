#include "site/rewrite/rewrite_page.h"
#include "site/html/parsed_page.h"

#include "linkcode/linkcode.h"
#include "linkcode/mailto.h"
#include "linkcode/modern.h"
#include "site/html/anchor_content.h"
#include "site/html/html_anchors.h"
#include "site/html/mail_link_scan.h"
#include "site/html/page_charset.h"
#include "site/html/page_tree.h"
#include "site/html/parse_bounds.h"
#include "site/html/text_addresses.h"
#include "site/rewrite/link_code_reading.h"
#include "site/rewrite/splice.h"
#include "text/ascii.h"
#include "text/url.h"
#include "text/utf8.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <strings.h>

namespace {

// Why the rewritten page must not be written: a browser would decide its encoding otherwise
// (a `<meta>` pushed out of the first 1024 bytes, or one taken away with an anchor's content).
// Tree building runs in the order of the bytes: when the sniffing finds what it found before and
// the `<meta>` that decided lies before the first change, the decision stands without a second
// parse. Nor does it when no `<meta>` decided before and none can stand after: the sniffing
// decides both times.
std::string EncodingMoved(const ParsedPage& before, std::size_t firstChange, std::string_view after,
                          bool shortcuts) {
    const EncodingDecision& decision = before.decision;
    const SniffedEncoding sniffed = SniffEncoding(after);
    const bool sameSniffing =
        sniffed.encoding == decision.sniffed.encoding && sniffed.source == decision.sniffed.source;
    const bool decidedBefore = decision.sniffed.source == EncodingSource::ByteOrderMark ||
                               (before.scan.metaEncoding != nullptr &&
                                before.InFile(before.scan.metaTag).end <= firstChange);
    const bool noMetaEither = before.scan.metaEncoding == nullptr && !MayHoldTag(after, "meta");
    if (sameSniffing && (decidedBefore || (shortcuts && noMetaEither)))
        return {};
    ParsedPage again;
    const std::string reason = ParsePage(after, again, true, false);
    if (reason.empty() && again.decision == decision)
        return {};
    return "the link code would change how a browser decides its encoding: " +
           decision.Description() + "; afterwards " +
           (reason.empty() ? again.decision.Description() : reason);
}

std::string_view Slice(std::string_view text, SourceRange range) {
    return text.substr(range.begin, range.end - range.begin);
}

// The attributes kept from the anchor, each after one blank, as written in the parsed text.
std::string KeptAttributes(const ParsedPage& page, const Anchor& anchor) {
    std::string kept;
    for (const AnchorAttribute& attribute : anchor.otherAttributes) {
        kept += ' ';
        kept += Slice(page.Parsed(), attribute.source);
    }
    return kept;
}

// The page's own bytes of a range of the parsed text.
std::string_view FileBytes(const ParsedPage& page, SourceRange parsed) {
    const SourceRange inFile = page.InFile(parsed);
    return page.bytes.substr(inFile.begin - page.markLength, inFile.end - inFile.begin);
}

// The attributes kept from the anchor, each after one blank, in the page's own bytes: for pages
// in encodings whose link code is written in ASCII, where nothing kept is written anew.
std::string KeptBytes(const ParsedPage& page, const Anchor& anchor) {
    std::string kept;
    for (const AnchorAttribute& attribute : anchor.otherAttributes) {
        kept += AsciiIn(" ", *page.decision.encoding);
        kept += FileBytes(page, attribute.source);
    }
    return kept;
}

// Right after the tag name, so that an anchor without other attributes gives the classic line
// byte for byte. The link text is the anchor's content as written: it stays HTML.
std::string ClassicElement(const ParsedPage& page, const Anchor& anchor, std::string_view real,
                           std::string_view fake) {
    const std::string_view linkText = FileBytes(page, anchor.content);
    if (page.decoded) {
        const Encoding& encoding = *page.decision.encoding;
        const std::string line =
            BuildLinkCode(real, fake, Slice(page.Parsed(), anchor.content), ItemUnit::AsciiEscapes);
        return AsciiIn(line.substr(0, 2), encoding) + KeptBytes(page, anchor) +
               AsciiIn(line.substr(2), encoding);
    }
    std::string kept = KeptAttributes(page, anchor);
    std::string element;
    if (page.view) {
        std::string realBytes;
        std::string fakeBytes;
        std::string keptBytes;
        if (!Utf8AsWindows1252(real, realBytes))
            throw std::invalid_argument("the address has characters windows-1252 pages lack");
        if (!Utf8AsWindows1252(fake, fakeBytes))
            throw std::invalid_argument("the decoy has characters windows-1252 pages lack");
        Utf8AsWindows1252(kept, keptBytes); // came from windows-1252 bytes: always succeeds
        element = BuildLinkCode(realBytes, fakeBytes, linkText, ItemUnit::Byte);
        kept = keptBytes;
    } else {
        element = BuildLinkCode(real, fake, linkText, ItemUnit::Utf8Character);
    }
    element.insert(2, kept);
    return element;
}

// Whether anything in the content, shown or not, may spell an address.
bool HoldsAddress(const ParsedPage& page, const Anchor& anchor, std::string_view real) {
    const std::string_view address = real.substr(0, real.find('?'));
    for (std::string_view text :
         {Slice(page.Parsed(), anchor.content), std::string_view(anchor.text),
          std::string_view(anchor.unseenText)}) {
        if (text.find('@') != std::string_view::npos ||
            text.find(address) != std::string_view::npos)
            return true;
        for (std::size_t at = text.find('%'); at != std::string_view::npos;
             at = text.find('%', at + 1))
            if (at + 3 <= text.size() && strncasecmp(text.data() + at, "%40", 3) == 0)
                return true;
    }
    return false;
}

// The modern element keeps the content as written when it holds no address: only the target
// needs hiding. Content that does is shown as the text the visitor saw when it is text alone,
// else as its nodes, which the script builds again.
// In pages whose link code is written in ASCII, the kept attributes and content are the page's
// own bytes around what the element writes: its start tag up to the kept attributes holds no
// `>` (its texts are escaped), and the content stands between that `>` and the end tag.
std::string ModernElement(const ParsedPage& page, const Anchor& anchor, std::string_view real,
                          std::string_view fake) {
    const std::string kept = page.decoded ? std::string() : KeptAttributes(page, anchor);
    ModernLink link{real, fake, anchor.text, std::nullopt, kept, std::nullopt};
    link.asciiOnly = page.decoded.has_value();
    std::optional<std::string> structure;
    if (!HoldsAddress(page, anchor, real)) {
        link.linkText = {};
        link.content = Slice(page.Parsed(), anchor.content);
    } else if (!anchor.contentIsText) {
        std::string reason;
        structure = ContentStructure(*page.scan.tree, anchor, reason);
        if (!structure)
            throw std::invalid_argument(reason);
        link.structure = *structure;
    }
    const std::string element = BuildModernLinkCode(link);
    if (page.decoded) {
        const Encoding& encoding = *page.decision.encoding;
        const std::size_t tagEnd = element.find('>');
        std::string bytes = AsciiIn(element.substr(0, tagEnd), encoding) + KeptBytes(page, anchor);
        if (!link.content)
            return bytes + AsciiIn(element.substr(tagEnd), encoding);
        return bytes + AsciiIn(">", encoding) + std::string(FileBytes(page, anchor.content)) +
               AsciiIn("</a>", encoding);
    }
    if (!page.view)
        return element;
    std::string bytes;
    if (!Utf8AsWindows1252(element, bytes))
        throw std::invalid_argument("the link has characters windows-1252 pages lack");
    return bytes;
}

const char* PlaceReason(AnchorPlace place) {
    switch (place) {
    case AnchorPlace::Page:
        return nullptr;
    case AnchorPlace::Template:
        return "inside <template>";
    case AnchorPlace::Noscript:
        return "inside <noscript>";
    case AnchorPlace::Svg:
        return "an SVG link";
    case AnchorPlace::MathMl:
        return "a MathML link";
    case AnchorPlace::Area:
        return "an image map's <area>";
    }
    return nullptr;
}

const char* RepairReason(AnchorRepair repair) {
    switch (repair) {
    case AnchorRepair::None:
        return nullptr;
    case AnchorRepair::NoEndTag:
        return "no end tag";
    case AnchorRepair::OtherEndTag:
        return "ended by the end tag of another element";
    case AnchorRepair::Nested:
        return "nested in another anchor";
    case AnchorRepair::MarkupEscapes:
        return "markup in it reaches outside it";
    case AnchorRepair::DroppedAttribute:
        return "a repeated attribute";
    case AnchorRepair::AfterForeignBreak:
        return "at or after </p> or </br> inside <svg> or <math>";
    case AnchorRepair::PassedOverEndTag:
        return "an </a> inside it that does not end it";
    }
    return nullptr;
}

// The kept attribute that the link code of `style` writes too: the browser would keep the
// page's one, so the link code would not work. (A second `href` never gets here: the parser
// drops it, which makes the anchor one with a dropped attribute.)
const AnchorAttribute* Clash(const Anchor& anchor, LinkStyle style) {
    for (const AnchorAttribute& attribute : anchor.otherAttributes) {
        const std::string_view name = attribute.name;
        if ((style == LinkStyle::Classic && name == "onmouseover") ||
            (style == LinkStyle::Modern && name.substr(0, 12) == "data-mirevox"))
            return &attribute;
    }
    return nullptr;
}

// The real target for the link code of `style`, so that the browser ends at the URL it reads
// from the anchor's own `mailto:` + `address`; null with the reason where it cannot. The
// classic line rebuilds the target one character at a time, and each assignment trims the
// blanks and controls at its end: it gets them as the parser writes them back (a blank in the
// query or fragment as %20), and the browser encodes every other character itself on the way.
// A blank in the opaque path the parser keeps, and the line would lose. The modern element sets
// the target in one assignment, so the browser reads the very text the anchor had, but like
// every text it trims its ends.
const char* RealTarget(const std::string& address, LinkStyle style, std::string& real) {
    if (style == LinkStyle::Modern) {
        real = address;
        return address.front() == ' ' ? "a blank at the start of its address, which the link "
                                        "code trims"
                                      : nullptr;
    }
    std::optional<std::string> target = SerialisedOpaqueUrl(address, UrlEncoding::Trimmed);
    if (!target)
        return "a path of segments in its target, not an address";
    if (OpaquePath(*target).find(' ') != std::string_view::npos)
        return "a blank in its address, which the classic line cannot rebuild";
    real = std::move(*target);
    return nullptr;
}

// An anchor, or an address in the page's text, with the link code to replace it.
struct Candidate {
    const Anchor* anchor;    // null for an address in text
    const TextAddress* text; // null for an anchor
    Replacement replacement; // in the file

    SourceRange Before() const { return anchor ? anchor->element : text->written; }
    unsigned Line() const { return anchor ? anchor->line : text->line; }
};

// Whether the page with these replacements parses to the same tree outside them, each one an
// element in its anchor's place. `at` is where in the parsed text the trees first differ.
bool Fits(std::string_view bytes, const ParsedPage& page, const std::vector<Candidate>& chosen,
          std::size_t& at) {
    std::vector<Replacement> replacements;
    for (const Candidate& candidate : chosen)
        replacements.push_back(candidate.replacement);
    const std::string changed = Splice(bytes, replacements);
    ParsedPage after;
    at = 0;
    if (!ParsePage(changed, after, true, false).empty() || !(after.decision == page.decision))
        return false;
    std::vector<RewrittenRange> ranges;
    std::size_t grown = 0; // bytes the file gained before the current replacement
    for (const Candidate& candidate : chosen) {
        const Replacement& r = candidate.replacement;
        const std::size_t begin = r.begin + grown;
        grown = grown + r.text.size() - (r.end - r.begin);
        const SourceRange made{after.ParsedOffset(begin),
                               after.ParsedOffset(begin + r.text.size())};
        if (candidate.text)
            ranges.emplace_back(candidate.Before(), made, candidate.text->inNodeText);
        else
            ranges.emplace_back(candidate.Before(), made);
    }
    return SameTreeOutside(*page.scan.tree, *after.scan.tree, ranges, at);
}

// Whether the link code provably leaves the page's tree as it was outside it, which spares
// parsing the page again. The parser reads a page in order, and no attribute of an anchor
// steers it, so a clean anchor's link code leaves what follows it alone when it ends in the
// state the anchor ended in:
// - content kept as written gives the very tokens the anchor gave;
// - an anchor of characters alone, read as body content, ends as it began: its characters go
//   into it and its end tag takes it off the stack. Link code of characters alone, or of one
//   script holding its text alone, does the same.
// - an element in place of an address in text, where the parser reads body content, is read as
//   the address's characters were (see TextAddress::quietPlace): a span of characters alone,
//   or a script of its text alone that holds no `<`.
// Characters change one thing more, which only a later `<frameset>` reads (whether it may still
// replace the body): pages that may hold one are always parsed again.
bool LeavesTreeAlone(const ParsedPage& page, const Candidate& candidate) {
    if (candidate.anchor == nullptr)
        return candidate.text->quietPlace;
    const std::string& replacement = candidate.replacement.text;
    std::string decoded;
    std::string ignored;
    if (page.view || page.decoded)
        DecodeAsUtf8(replacement, *page.decision.encoding, decoded, ignored);
    const std::string_view code =
        page.view || page.decoded ? std::string_view(decoded) : std::string_view(replacement);
    const LinkCodeReading reading = ReadLinkCode(code);
    if (reading.content == LinkCodeContent::Unusual)
        return false;
    const Anchor& anchor = *candidate.anchor;
    const std::string_view content = Slice(page.Parsed(), anchor.content);
    if (Slice(code, reading.between) == content)
        return true;
    return anchor.readAsBodyContent && content.find('<') == std::string_view::npos &&
           (reading.content == LinkCodeContent::Text || reading.content == LinkCodeContent::Script);
}

constexpr const char* changesThePage = "the link code would change the page around it";
constexpr const char* textChangesThePage = "an element in its place would change the page";

// The candidates whose link code leaves the page's tree as it was, the others left alone.
// One parse checks them all; only when that finds a difference are culprits sought.
std::vector<Candidate> Verified(std::string_view bytes, const ParsedPage& page,
                                std::vector<Candidate> candidates, PageRewrite& result) {
    std::size_t at = 0;
    std::size_t ignored = 0;
    auto reject = [&](const Candidate& candidate) {
        if (candidate.anchor)
            result.leftAlone.push_back({candidate.anchor->line, changesThePage});
        else
            result.leftVisible.push_back(
                {candidate.text->line, candidate.text->address, textChangesThePage});
    };
    while (!candidates.empty() && !Fits(bytes, page, candidates, at)) {
        // The difference is most likely due to the last anchor that starts before it.
        auto guess = std::upper_bound(
            candidates.begin(), candidates.end(), at,
            [](std::size_t value, const Candidate& c) { return value < c.Before().begin; });
        if (guess != candidates.begin())
            --guess;
        if (!Fits(bytes, page, {*guess}, ignored)) {
            reject(*guess);
            candidates.erase(guess);
            continue;
        }
        // Not that one alone: each added to those that fit, one by one.
        std::vector<Candidate> accepted;
        for (const Candidate& candidate : candidates) {
            std::vector<Candidate> trial = accepted;
            trial.push_back(candidate);
            if (Fits(bytes, page, trial, ignored))
                accepted = std::move(trial);
            else
                reject(candidate);
        }
        return accepted;
    }
    return candidates;
}

// Whether an anchor of the page's tree is a mail link, sure or not.
bool IsMailLink(const Anchor& anchor) {
    return anchor.href && (anchor.mailTargetUnsure || MailtoAddress(*anchor.href));
}

bool HoldsMailLink(const ParsedPage& page) {
    return std::any_of(page.scan.anchors.begin(), page.scan.anchors.end(), IsMailLink);
}

// The mail link whose content holds `offset`: its link code, or its report, covers what is in
// there.
bool InMailLinkContent(const std::vector<Anchor>& anchors, std::size_t offset) {
    return std::any_of(anchors.begin(), anchors.end(), [&](const Anchor& anchor) {
        return IsMailLink(anchor) && anchor.content.begin <= offset && offset < anchor.element.end;
    });
}

// The link code that shows an address in the page's text, in the page's encoding. An address in
// a windows-1252 page came from its bytes: its characters all have one.
std::string TextElement(const ParsedPage& page, std::string_view address, LinkStyle style) {
    const std::string element =
        style == LinkStyle::Classic ? BuildTextCode(address) : BuildModernTextCode(address);
    std::string bytes;
    if (!page.view || !Utf8AsWindows1252(element, bytes))
        return element;
    return bytes;
}

// Each address in the page's text: a candidate where an element may take its place, left
// visible with its reason where none may.
// The decoy is meant to be seen, and stays as it is.
void AddTextCandidates(const ParsedPage& page, const std::vector<TextAddress>& addresses,
                       const RewriteOptions& options, std::vector<Candidate>& candidates,
                       PageRewrite& result) {
    const std::string decoy = Lowercase(TargetAddress(options.fakeAddress));
    for (const TextAddress& found : addresses) {
        if (InMailLinkContent(page.scan.anchors, found.written.begin) ||
            Lowercase(found.address) == decoy)
            continue;
        if (!found.where.empty()) {
            result.leftVisible.push_back({found.line, found.address, found.where});
            continue;
        }
        // A byte that is not UTF-8 is a character the browser shows otherwise than written.
        if (FirstInvalidUtf8(found.address) != std::string::npos) {
            result.leftVisible.push_back(
                {found.line, found.address, "bytes in it that are not UTF-8"});
            continue;
        }
        const SourceRange where = page.InFile(found.written);
        candidates.push_back(
            {nullptr,
             &found,
             {where.begin, where.end, TextElement(page, found.address, options.style)}});
    }
}

// The addresses that markup in the page's text splits, which a reader of the text still joins:
// no element can take the place of an address that is not one text.
void AddAcrossMarkup(const ParsedPage& page, const RewriteOptions& options,
                     const std::vector<const TextAddress*>& hidden, PageRewrite& result) {
    const std::string decoy = Lowercase(TargetAddress(options.fakeAddress));
    for (TextAddress& found : AddressesAcrossMarkup(page.Parsed(), page.scan, hidden))
        if (!InMailLinkContent(page.scan.anchors, found.written.begin) &&
            Lowercase(found.address) != decoy)
            result.leftVisible.push_back(
                {found.line, std::move(found.address), std::move(found.where)});
}

} // namespace

bool NeedsNoTree(std::string_view file) {
    const SniffedEncoding sniffed = SniffEncoding(file);
    if (!AsciiCompatible(sniffed.encoding)) // UTF-16, by its byte-order mark
        return false;
    return file.find('\x1b') == std::string_view::npos && !MayHoldMailto(file) &&
           !MayHoldAddress(file);
}

namespace {

PageRewrite RewritePageAs(std::string_view bytes, const RewriteOptions& options, bool shortcuts) {
    PageRewrite result;
    if (shortcuts && NeedsNoTree(bytes))
        return result;
    ParsedPage page;
    result.unreadable = ParsePage(bytes, page);
    if (!page.bound.reason.empty()) {
        // Pages that cannot hold a mail link need no reading, with or without the shortcuts.
        if (NeedsNoTree(bytes))
            return {};
        result.unreadableLine = page.boundLine;
        return result;
    }
    // A page read in another encoding is left whole only when it has a mail link to leave: its
    // tree tells. Where no tree tells, what no decoding can make a mail link does.
    if (result.unreadable.empty() && !page.Rewritable()) {
        if (!HoldsMailLink(page))
            return {};
        result.unreadable = "in " + std::string(page.decision.encoding->name) +
                            ", whose bytes mean what escapes before them say: link code cannot "
                            "be spliced in soundly";
    }
    if (result.unreadable.empty() && !page.scan.tree->Settled())
        result.unreadable = "<noscript> hidden in <noscript> too deeply to read as a browser does";
    if (!result.unreadable.empty())
        return NeedsNoTree(bytes) ? PageRewrite{} : result;

    // Browsers may keep as links what the parser dropped; no element of the tree shows them.
    const std::string_view parsed = page.Parsed();
    unsigned line = 1;
    std::size_t counted = 0;
    for (const std::size_t offset : page.scan.droppedMailTags) {
        line += static_cast<unsigned>(
            std::count(parsed.begin() + static_cast<std::ptrdiff_t>(counted),
                       parsed.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
        counted = offset;
        result.leftAlone.push_back(
            {line,
             "the parser dropped this anchor, which a browser may keep as a link (in <select>)"});
    }

    std::vector<Candidate> candidates;
    for (const Anchor& anchor : page.scan.anchors) {
        if (!anchor.href)
            continue;
        const std::optional<std::string> address = MailtoAddress(*anchor.href);
        if (anchor.mailTargetUnsure) {
            result.leftAlone.push_back({anchor.line, "control characters in its target"});
            continue;
        }
        if (!address)
            continue;
        const char* reason = PlaceReason(anchor.place);
        if (!reason)
            reason = RepairReason(anchor.repair);
        if (reason) {
            result.leftAlone.push_back({anchor.line, reason});
            continue;
        }
        if (address->empty()) {
            result.leftAlone.push_back({anchor.line, "empty address"});
            continue;
        }
        if (const AnchorAttribute* clash = Clash(anchor, options.style)) {
            result.leftAlone.push_back(
                {anchor.line, "its " + clash->name + " attribute clashes with the link code"});
            continue;
        }
        std::string real;
        reason = RealTarget(*address, options.style, real);
        if (reason) {
            result.leftAlone.push_back({anchor.line, reason});
            continue;
        }
        if (page.decoded &&
            !WritesBackAs(Slice(page.Parsed(), anchor.element), *page.decision.encoding,
                          FileBytes(page, anchor.element))) {
            result.leftAlone.push_back(
                {anchor.line, "a character in it that this system cannot write back as the "
                              "page's own bytes"});
            continue;
        }
        const SourceRange where = page.InFile(anchor.element);
        try {
            candidates.push_back({&anchor,
                                  nullptr,
                                  {where.begin, where.end,
                                   options.style == LinkStyle::Classic
                                       ? ClassicElement(page, anchor, real, options.fakeAddress)
                                       : ModernElement(page, anchor, real, options.fakeAddress)}});
        } catch (const std::invalid_argument& error) {
            result.leftAlone.push_back({anchor.line, error.what()});
        }
    }
    const std::vector<TextAddress> addresses = AddressesInPage(page.Parsed(), page.scan);
    AddTextCandidates(page, addresses, options, candidates, result);
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.Before().begin < b.Before().begin; });
    const auto byLine = [](const auto& a, const auto& b) { return a.line < b.line; };
    // The dropped anchors among the others, in the page's order.
    std::stable_sort(result.leftAlone.begin(), result.leftAlone.end(),
                     [](const LeftAlone& a, const LeftAlone& b) { return a.line < b.line; });
    if (candidates.empty()) {
        AddAcrossMarkup(page, options, {}, result);
        std::stable_sort(result.leftVisible.begin(), result.leftVisible.end(), byLine);
        return result;
    }
    // A page whose encoding a browser would decide otherwise with all the link code in is left
    // whole, not rewritten in part: the cheap look at the encoding comes before the trees.
    std::vector<Replacement> replacements;
    for (const Candidate& candidate : candidates)
        replacements.push_back(candidate.replacement);
    std::string changed = Splice(bytes, replacements);
    result.unreadable = EncodingMoved(page, replacements.front().begin, changed, shortcuts);
    if (!result.unreadable.empty())
        return result;
    const std::size_t proposed = candidates.size();
    const bool proven =
        shortcuts && !MayHoldTag(bytes, "frameset") &&
        std::all_of(candidates.begin(), candidates.end(),
                    [&](const Candidate& candidate) { return LeavesTreeAlone(page, candidate); });
    const std::vector<Candidate> verified =
        proven ? std::move(candidates) : Verified(bytes, page, std::move(candidates), result);
    std::vector<const TextAddress*> hidden;
    for (const Candidate& candidate : verified) {
        ++(candidate.anchor ? result.rewritten : result.hidden);
        if (candidate.text)
            hidden.push_back(candidate.text);
    }
    AddAcrossMarkup(page, options, hidden, result);
    std::stable_sort(result.leftAlone.begin(), result.leftAlone.end(), byLine);
    std::stable_sort(result.leftVisible.begin(), result.leftVisible.end(), byLine);
    if (verified.size() == proposed) {
        result.content = std::move(changed); // every anchor the encoding check saw spliced in
        return result;
    }
    replacements.clear();
    for (const Candidate& candidate : verified)
        replacements.push_back(candidate.replacement);
    if (!replacements.empty())
        result.content = Splice(bytes, replacements);
    return result;
}

} // namespace

PageRewrite RewritePage(std::string_view bytes, const RewriteOptions& options) {
    return RewritePageAs(bytes, options, true);
}

PageRewrite RewritePageWithAllTrees(std::string_view bytes, const RewriteOptions& options) {
    return RewritePageAs(bytes, options, false);
}
