#include "site/rewrite/rewrite_page.h"
#include "site/html/parsed_page.h"

#include "linkcode/linkcode.h"
#include "linkcode/mailto.h"
#include "linkcode/modern.h"
#include "linkcode/text_checks.h"
#include "site/html/anchor_content.h"
#include "site/html/html_anchors.h"
#include "site/html/mail_link_scan.h"
#include "site/html/page_charset.h"
#include "site/html/page_markers.h"
#include "site/html/page_tree.h"
#include "site/html/parse_bounds.h"
#include "site/html/text_addresses.h"
#include "site/rewrite/link_code_reading.h"
#include "site/rewrite/script_policy.h"
#include "site/rewrite/splice.h"
#include "text/addresses.h"
#include "text/ascii.h"
#include "text/html_escape.h"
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

// Whether the anchor is link code already, of either style: its plain target is a mailto: URL
// of the decoy, so a second run meets it as a mail link. A link to another address with such an
// attribute is none: it is reported as one whose attribute the link code would write too.
bool IsLinkCode(const ParsedPage& page, const Anchor& anchor, std::string_view address,
                std::string_view fakeTarget) {
    if (address != fakeTarget.substr(fakeTarget.find(':') + 1))
        return false;
    for (const AnchorAttribute& attribute : anchor.otherAttributes)
        if (attribute.name == "data-mirevox" ||
            (attribute.name == "onmouseover" &&
             Slice(page.Parsed(), attribute.source).find("new Array(") != std::string_view::npos))
            return true;
    return false;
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

// Whether every address of a mailto: target is meant to be seen.
bool AllPublic(const AddressPatterns& publicAddresses, const std::string& address) {
    if (publicAddresses.Empty())
        return false;
    const std::string to = PercentDecode(address.substr(0, address.find('?')));
    std::size_t begin = 0;
    bool any = false;
    while (begin <= to.size()) {
        const std::size_t comma = std::min(to.find(',', begin), to.size());
        const std::string_view one = TrimmedText(std::string_view(to).substr(begin, comma - begin));
        if (!one.empty()) {
            if (!publicAddresses.Matches(one))
                return false;
            any = true;
        }
        begin = comma + 1;
    }
    return any;
}

// Whether the page loads the link script already: a script whose URL is the one given or whose
// file is mirevox-link.js.
bool LoadsLinkScript(const PageMarkers& markers, std::string_view url) {
    constexpr std::string_view file = "mirevox-link.js";
    for (const std::string& source : markers.scriptSources) {
        const std::string_view trimmed = TrimmedText(source);
        const std::string_view path = trimmed.substr(0, trimmed.find_first_of("?#"));
        if (trimmed == url || path == file ||
            (path.size() > file.size() && path.substr(path.size() - file.size()) == file &&
             path[path.size() - file.size() - 1] == '/'))
            return true;
    }
    return false;
}

constexpr const char* joinable = "readable to a harvester that joins quoted characters "
                                 "(classic style)";

// The classic line spells the target and the link text as arrays of quoted characters, which
// a harvester that joins them reads.
void ReportJoinable(const Anchor& anchor, std::vector<LeftVisible>& visible) {
    const std::string target = PercentDecode(MailtoAddress(*anchor.href).value_or(""));
    const std::size_t first = visible.size();
    for (const std::string& text : {target, anchor.text})
        for (const AddressAt& at : AddressesIn(text))
            if (std::none_of(visible.begin() + static_cast<std::ptrdiff_t>(first), visible.end(),
                             [&](const LeftVisible& v) {
                                 return strcasecmp(v.address.c_str(), at.address.c_str()) == 0;
                             }))
                visible.push_back({anchor.line, at.address, joinable});
}

// An anchor, or an address in the page's text, with the link code to replace it.
struct Candidate {
    const Anchor* anchor;    // null for an address in text
    const TextAddress* text; // null for an anchor
    Replacement replacement; // in the file
    // For an anchor: its link code as text, and how the parser reads it standing alone.
    std::string code;
    LinkCodeReading reading;

    SourceRange Before() const { return anchor ? anchor->element : text->written; }
    unsigned Line() const { return anchor ? anchor->line : text->line; }
};

// The replacements of the chosen candidates, the insertion (when there is one) among them in
// its place, each with where it stood in the parsed text and its candidate (none for the
// insertion).
struct Placed {
    Replacement replacement;
    SourceRange before;
    const Candidate* candidate;
};

std::vector<Placed> InOrder(const ParsedPage& page, const std::vector<Candidate>& chosen,
                            const std::optional<Replacement>& insertion) {
    std::vector<Placed> all;
    bool inserted = !insertion;
    for (const Candidate& candidate : chosen) {
        if (!inserted && insertion->begin <= candidate.replacement.begin) {
            const std::size_t at = page.ParsedOffset(insertion->begin);
            all.push_back({*insertion, {at, at}, nullptr});
            inserted = true;
        }
        all.push_back({candidate.replacement, candidate.Before(), &candidate});
    }
    if (!inserted) {
        const std::size_t at = page.ParsedOffset(insertion->begin);
        all.push_back({*insertion, {at, at}, nullptr});
    }
    return all;
}

std::string Spliced(std::string_view bytes, const ParsedPage& page,
                    const std::vector<Candidate>& chosen,
                    const std::optional<Replacement>& insertion) {
    std::vector<Replacement> replacements;
    for (Placed& placed : InOrder(page, chosen, insertion))
        replacements.push_back(std::move(placed.replacement));
    return Splice(bytes, replacements);
}

// Whether the page with these replacements (and the insertion) parses to the same tree outside
// them, each one an element in its anchor's place (or inserted). `at` is where in the parsed
// text the trees first differ.
bool Fits(std::string_view bytes, const ParsedPage& page, const std::vector<Candidate>& chosen,
          const std::optional<Replacement>& insertion, std::size_t& at) {
    const std::vector<Placed> all = InOrder(page, chosen, insertion);
    std::vector<Replacement> replacements;
    for (const Placed& placed : all)
        replacements.push_back(placed.replacement);
    const std::string changed = Splice(bytes, replacements);
    ParsedPage after;
    at = 0;
    if (!ParsePage(changed, after, true, false).empty() || !(after.decision == page.decision))
        return false;
    std::vector<RewrittenRange> ranges;
    std::size_t grown = 0; // bytes the file gained before the current replacement
    for (const auto& [r, before, candidate] : all) {
        const std::size_t begin = r.begin + grown;
        grown = grown + r.text.size() - (r.end - r.begin);
        const SourceRange made{after.ParsedOffset(begin),
                               after.ParsedOffset(begin + r.text.size())};
        if (candidate && candidate->text)
            ranges.emplace_back(before, made, candidate->text->inNodeText);
        else
            ranges.emplace_back(before, made);
    }
    return SameTreeOutside(*page.scan.tree, *after.scan.tree, ranges, at);
}

// Reads the anchor's link code as the parser reads it standing alone, in UTF-8.
void ReadCode(const ParsedPage& page, Candidate& candidate) {
    const std::string& replacement = candidate.replacement.text;
    std::string ignored;
    if (page.view || page.decoded)
        DecodeAsUtf8(replacement, *page.decision.encoding, candidate.code, ignored);
    else
        candidate.code = replacement;
    candidate.reading = ReadLinkCode(candidate.code);
}

// Whether every attribute kept from the anchor is read in the link code as the attribute it
// was. Written after another one, an attribute is not always: one whose name begins with `=`
// (which only a tag's first attribute, or one after a quoted value, can have) becomes the value
// of an attribute before it that had none (`<a a href="mailto:x" =>` keeps `a` and `=`).
bool KeepsAttributes(const ParsedPage& page, const Candidate& candidate) {
    const std::vector<SourceRange>& read = candidate.reading.attributes;
    std::size_t next = 0;
    for (const AnchorAttribute& kept : candidate.anchor->otherAttributes) {
        const std::string_view written = Slice(page.Parsed(), kept.source);
        while (next < read.size() && Slice(candidate.code, read[next]) != written)
            ++next;
        if (next == read.size())
            return false;
        ++next;
    }
    return true;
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
    const std::string_view code = candidate.code;
    const LinkCodeReading& reading = candidate.reading;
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
                                std::vector<Candidate> candidates,
                                const std::optional<Replacement>& insertion, PageRewrite& result) {
    std::size_t at = 0;
    std::size_t ignored = 0;
    std::vector<Candidate> turnedAway;
    while (!candidates.empty() && !Fits(bytes, page, candidates, insertion, at)) {
        // The difference is most likely due to the last anchor that starts before it.
        auto guess = std::upper_bound(
            candidates.begin(), candidates.end(), at,
            [](std::size_t value, const Candidate& c) { return value < c.Before().begin; });
        if (guess != candidates.begin())
            --guess;
        if (!Fits(bytes, page, {*guess}, insertion, ignored)) {
            turnedAway.push_back(std::move(*guess));
            candidates.erase(guess);
            continue;
        }
        // Not that one alone: each added to those that fit, one by one.
        std::vector<Candidate> accepted;
        for (Candidate& candidate : candidates) {
            std::vector<Candidate> trial = accepted;
            trial.push_back(candidate);
            if (Fits(bytes, page, trial, insertion, ignored))
                accepted = std::move(trial);
            else
                turnedAway.push_back(std::move(candidate));
        }
        candidates = std::move(accepted);
        break;
    }
    // One turned away beside others may fit beside those that stay: the page they make is the
    // one a second run starts from, which would take it. Tried again until none more fits, a
    // bounded number of parses.
    constexpr std::size_t mostTries = 64;
    std::size_t tries = 0;
    for (bool taken = true; taken && tries < mostTries;) {
        taken = false;
        for (auto c = turnedAway.begin(); c != turnedAway.end() && tries < mostTries;) {
            ++tries;
            std::vector<Candidate> trial = candidates;
            const auto place = std::upper_bound(trial.begin(), trial.end(), c->Before().begin,
                                                [](std::size_t value, const Candidate& other) {
                                                    return value < other.Before().begin;
                                                });
            trial.insert(place, *c);
            if (Fits(bytes, page, trial, insertion, ignored)) {
                candidates = std::move(trial);
                c = turnedAway.erase(c);
                taken = true;
            } else {
                ++c;
            }
        }
    }
    for (const Candidate& candidate : turnedAway) {
        if (candidate.anchor)
            result.leftAlone.push_back({candidate.anchor->line, changesThePage});
        else
            result.leftVisible.push_back(
                {candidate.text->line, candidate.text->address, textChangesThePage});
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

// Whether an address in the page's text stays as written with no report: the decoy and the
// public addresses are meant to be seen, an off region is the author's to keep, and a mail
// link's link code, or its report, covers what is in its content.
bool StaysAsWritten(const ParsedPage& page, const RewriteOptions& options,
                    const std::vector<SourceRange>& offRegions, const TextAddress& found) {
    return InMailLinkContent(page.scan.anchors, found.written.begin) ||
           InOffRegion(offRegions, found.written.begin) ||
           Lowercase(found.address) == Lowercase(TargetAddress(options.fakeAddress)) ||
           options.publicAddresses.Matches(found.address);
}

// Each address in the page's text: a candidate where an element may take its place, left
// visible with its reason where none may.
void AddTextCandidates(const ParsedPage& page, const std::vector<TextAddress>& addresses,
                       const RewriteOptions& options, const std::vector<SourceRange>& offRegions,
                       std::vector<Candidate>& candidates, PageRewrite& result) {
    for (const TextAddress& found : addresses) {
        if (StaysAsWritten(page, options, offRegions, found))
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
             {where.begin, where.end, TextElement(page, found.address, options.style)},
             {},
             {}});
    }
}

// The addresses that markup in the page's text splits, which a reader of the text still joins:
// no element can take the place of an address that is not one text.
void AddAcrossMarkup(const ParsedPage& page, const RewriteOptions& options,
                     const std::vector<SourceRange>& offRegions,
                     const std::vector<const TextAddress*>& hidden, PageRewrite& result) {
    for (TextAddress& found : AddressesAcrossMarkup(page.Parsed(), page.scan, hidden))
        if (!StaysAsWritten(page, options, offRegions, found))
            result.leftVisible.push_back(
                {found.line, std::move(found.address), std::move(found.where)});
}

} // namespace

bool NeedsNoTree(std::string_view file) {
    const SniffedEncoding sniffed = SniffEncoding(file);
    if (!AsciiCompatible(sniffed.encoding)) // UTF-16, by its byte-order mark
        return false;
    return file.find('\x1b') == std::string_view::npos && !MayHoldMailto(file) &&
           !MayShowAddress(file);
}

namespace {

// Lines a rewrite takes up or adds before a later one: an anchor over several lines becomes one
// classic line, a modern element keeps its content's lines.
int LinesGone(const ParsedPage& page, const Candidate& candidate) {
    const std::string_view before = Slice(page.Parsed(), candidate.Before());
    std::string decoded;
    std::string ignored;
    if (page.view || page.decoded)
        DecodeAsUtf8(candidate.replacement.text, *page.decision.encoding, decoded, ignored);
    const std::string_view after = page.view || page.decoded
                                       ? std::string_view(decoded)
                                       : std::string_view(candidate.replacement.text);
    return static_cast<int>(std::count(before.begin(), before.end(), '\n')) -
           static_cast<int>(std::count(after.begin(), after.end(), '\n'));
}

// The addresses each classic line leaves readable, then every left-visible line moved to where
// it stands in the rewritten page.
void ReportInNewLines(const ParsedPage& page, const std::vector<Candidate>& rewritten,
                      LinkStyle style, PageRewrite& result) {
    if (style == LinkStyle::Classic)
        for (const Candidate& candidate : rewritten) {
            if (candidate.anchor)
                ReportJoinable(*candidate.anchor, result.leftVisible);
            else
                result.leftVisible.push_back(
                    {candidate.text->line, candidate.text->address, joinable});
        }
    std::vector<std::pair<unsigned, int>> moves; // from the line after a rewrite's end, by lines
    for (const Candidate& candidate : rewritten) {
        const std::string_view before = Slice(page.Parsed(), candidate.Before());
        const unsigned end = candidate.Line() +
                             static_cast<unsigned>(std::count(before.begin(), before.end(), '\n'));
        if (const int gone = LinesGone(page, candidate))
            moves.push_back({end, gone});
    }
    for (LeftVisible& visible : result.leftVisible) {
        int moved = 0;
        for (const auto& [from, gone] : moves)
            if (visible.line >= from && visible.line > 0)
                moved += gone;
        visible.line = static_cast<unsigned>(static_cast<int>(visible.line) - moved);
    }
    std::stable_sort(result.leftVisible.begin(), result.leftVisible.end(),
                     [](const LeftVisible& a, const LeftVisible& b) { return a.line < b.line; });
}

// The tag that loads the link script, in ASCII alone so that it is the same characters in every
// encoding a page is written in: a URL's other bytes go percent-encoded, as browsers send them.
std::string ScriptTag(std::string_view url) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string ascii;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ascii += c;
            continue;
        }
        ascii += '%';
        ascii += hex[byte >> 4];
        ascii += hex[byte & 0xF];
    }
    std::string tag = "<script src=\"";
    AppendMarkupEscaped(tag, ascii);
    return tag + "\" defer></script>";
}

// The decoy as the link's plain target: a mailto: URL, so that a visitor whose browser has not
// run the link's script reaches a mail program, never a relative URL of the site that is missing.
std::string DecoyTarget(std::string_view decoy) {
    return LinkScheme(decoy) == "mailto" ? std::string(decoy) : "mailto:" + std::string(decoy);
}

PageRewrite RewritePageAs(std::string_view bytes, const RewriteOptions& options, bool shortcuts,
                          std::shared_ptr<ParsedPage>* read) {
    PageRewrite result;
    const std::string fake = DecoyTarget(options.fakeAddress);
    if (shortcuts && NeedsNoTree(bytes))
        return result;
    const auto reading = std::make_shared<ParsedPage>();
    ParsedPage& page = *reading;
    result.unreadable = ParsePage(bytes, page);
    if (read && result.unreadable.empty())
        *read = reading;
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
    if (result.unreadable.empty() && page.scan.noscriptLinkAcrossLine != 0) {
        // Link code after it would stand in that link's tag or content to one reader or other.
        result.unreadable = "a mail link in <noscript> reaches past its </noscript>: browsers "
                            "with and without script read what follows differently";
        result.unreadableLine = page.scan.noscriptLinkAcrossLine;
    }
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

    const std::vector<SourceRange> offRegions = MayHoldOffRegion(page.Parsed())
                                                    ? ReadPageMarkers(*page.scan.tree).offRegions
                                                    : std::vector<SourceRange>();
    std::vector<Candidate> candidates;
    for (const Anchor& anchor : page.scan.anchors) {
        if (!anchor.href || InOffRegion(offRegions, anchor.element.begin))
            continue;
        const std::optional<std::string> address = MailtoAddress(*anchor.href);
        if (anchor.mailTargetUnsure) {
            result.leftAlone.push_back({anchor.line, "control characters in its target"});
            continue;
        }
        if (!address || AllPublic(options.publicAddresses, *address) ||
            IsLinkCode(page, anchor, *address, fake))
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
        Candidate candidate{&anchor, nullptr, {where.begin, where.end, {}}, {}, {}};
        try {
            candidate.replacement.text = options.style == LinkStyle::Classic
                                             ? ClassicElement(page, anchor, real, fake)
                                             : ModernElement(page, anchor, real, fake);
        } catch (const std::invalid_argument& error) {
            result.leftAlone.push_back({anchor.line, error.what()});
            continue;
        }
        ReadCode(page, candidate);
        if (!KeepsAttributes(page, candidate)) {
            result.leftAlone.push_back(
                {anchor.line, "an attribute of it would be read otherwise in the link code"});
            continue;
        }
        candidates.push_back(std::move(candidate));
    }
    const std::vector<TextAddress> addresses = AddressesInPage(page.Parsed(), page.scan);
    AddTextCandidates(page, addresses, options, offRegions, candidates, result);
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.Before().begin < b.Before().begin; });
    const auto byLine = [](const auto& a, const auto& b) { return a.line < b.line; };
    // The dropped anchors among the others, in the page's order.
    std::stable_sort(result.leftAlone.begin(), result.leftAlone.end(),
                     [](const LeftAlone& a, const LeftAlone& b) { return a.line < b.line; });
    if (candidates.empty()) {
        AddAcrossMarkup(page, options, offRegions, {}, result);
        std::stable_sort(result.leftVisible.begin(), result.leftVisible.end(), byLine);
        return result;
    }
    std::optional<Replacement> insertion;
    if (options.style == LinkStyle::Modern && !options.scriptUrl.empty()) {
        const PageMarkers markers = ReadPageMarkers(*page.scan.tree);
        const char* blocked = nullptr;
        for (const auto& [policy, policyLine] : markers.policies)
            if ((blocked = ScriptBlockedBy(policy, options.scriptUrl))) {
                result.unreadable = std::string(blocked) + " (the modern links need the script)";
                result.unreadableLine = policyLine;
                result.leftAlone.clear();
                result.leftVisible.clear();
                return result;
            }
        if (!LoadsLinkScript(markers, options.scriptUrl)) {
            const std::size_t first = candidates.front().replacement.begin;
            const std::size_t head =
                markers.headEnd ? page.InFile({*markers.headEnd, *markers.headEnd}).begin : first;
            const std::size_t at = std::min(head, first);
            result.addedTag = ScriptTag(options.scriptUrl);
            insertion = Replacement{at, at,
                                    page.decoded ? AsciiIn(result.addedTag, *page.decision.encoding)
                                                 : result.addedTag};
        }
    }
    // A page whose encoding a browser would decide otherwise with all the link code in is left
    // whole, not rewritten in part: the cheap look at the encoding comes before the trees.
    std::string changed = Spliced(bytes, page, candidates, insertion);
    const std::size_t firstChange =
        std::min(candidates.front().replacement.begin, insertion ? insertion->begin : bytes.size());
    result.unreadable = EncodingMoved(page, firstChange, changed, shortcuts);
    if (!result.unreadable.empty()) {
        result.addedTag.clear();
        return result;
    }
    const std::size_t proposed = candidates.size();
    const bool proven =
        shortcuts && !insertion && !MayHoldTag(bytes, "frameset") &&
        std::all_of(candidates.begin(), candidates.end(),
                    [&](const Candidate& candidate) { return LeavesTreeAlone(page, candidate); });
    const std::vector<Candidate> verified =
        proven ? std::move(candidates)
               : Verified(bytes, page, std::move(candidates), insertion, result);
    std::vector<const TextAddress*> hidden;
    for (const Candidate& candidate : verified) {
        ++(candidate.anchor ? result.rewritten : result.hidden);
        if (candidate.text)
            hidden.push_back(candidate.text);
    }
    AddAcrossMarkup(page, options, offRegions, hidden, result);
    std::stable_sort(result.leftAlone.begin(), result.leftAlone.end(), byLine);
    if (verified.size() == proposed) {
        result.content = std::move(changed); // every anchor the encoding check saw spliced in
        ReportInNewLines(page, verified, options.style, result);
        return result;
    }
    if (!verified.empty())
        result.content = Spliced(bytes, page, verified, insertion);
    else
        result.addedTag.clear();
    ReportInNewLines(page, verified, options.style, result);
    return result;
}

} // namespace

PageRewrite RewritePage(std::string_view bytes, const RewriteOptions& options,
                        std::shared_ptr<ParsedPage>* read) {
    return RewritePageAs(bytes, options, true, read);
}

PageRewrite RewritePageWithAllTrees(std::string_view bytes, const RewriteOptions& options) {
    return RewritePageAs(bytes, options, false, nullptr);
}
