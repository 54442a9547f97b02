#include "site/rewrite/rewrite_page.h"
#include "site/html/parsed_page.h"

#include "linkcode/linkcode.h"
#include "linkcode/modern.h"
#include "linkcode/text_checks.h"
#include "site/html/html_anchors.h"
#include "site/html/mail_link_scan.h"
#include "site/html/page_charset.h"
#include "site/html/page_markers.h"
#include "site/html/page_tree.h"
#include "site/html/parse_bounds.h"
#include "site/rewrite/link_code_reading.h"
#include "site/rewrite/script_policy.h"
#include "site/rewrite/splice.h"
#include "text/addresses.h"
#include "text/html_escape.h"
#include "text/url.h"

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

// Right after the tag name, so that an anchor without other attributes gives the classic line
// byte for byte. The link text is the anchor's content as written: it stays HTML.
std::string ClassicElement(const ParsedPage& page, const Anchor& anchor, std::string_view real,
                           std::string_view fake) {
    const SourceRange content = page.InFile(anchor.content);
    const std::string_view linkText =
        page.bytes.substr(content.begin - page.markLength, content.end - content.begin);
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
// needs hiding. Content that does is shown as the text the visitor saw, which the element
// can carry only when the content is text alone.
std::string ModernElement(const ParsedPage& page, const Anchor& anchor, std::string_view real,
                          std::string_view fake) {
    const std::string kept = KeptAttributes(page, anchor);
    ModernLink link{real, fake, anchor.text, std::nullopt, kept, std::nullopt};
    if (!HoldsAddress(page, anchor, real)) {
        link.linkText = {};
        link.content = Slice(page.Parsed(), anchor.content);
    } else if (!anchor.contentIsText) {
        throw std::invalid_argument("an address in its content among markup");
    }
    const std::string element = BuildModernLinkCode(link);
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
                visible.push_back({anchor.line, at.address,
                                   "readable to a harvester that joins quoted characters "
                                   "(classic style)"});
}

struct Candidate;
void ReportClassicLines(const std::vector<Candidate>& rewritten, PageRewrite& result);

struct Candidate {
    const Anchor* anchor;
    Replacement replacement; // in the file
};

// Whether the page with these replacements parses to the same tree outside them, each one an
// element in its anchor's place. `at` is where in the parsed text the trees first differ.
// The replacements of the chosen candidates, the insertion (when there is one) among them in
// its place, each with where it stood in the parsed text.
std::vector<std::pair<Replacement, SourceRange>>
InOrder(const ParsedPage& page, const std::vector<Candidate>& chosen,
        const std::optional<Replacement>& insertion) {
    std::vector<std::pair<Replacement, SourceRange>> all;
    bool inserted = !insertion;
    for (const Candidate& candidate : chosen) {
        if (!inserted && insertion->begin <= candidate.replacement.begin) {
            const std::size_t at = page.ParsedOffset(insertion->begin);
            all.push_back({*insertion, {at, at}});
            inserted = true;
        }
        all.push_back({candidate.replacement, candidate.anchor->element});
    }
    if (!inserted) {
        const std::size_t at = page.ParsedOffset(insertion->begin);
        all.push_back({*insertion, {at, at}});
    }
    return all;
}

std::string Spliced(std::string_view bytes, const ParsedPage& page,
                    const std::vector<Candidate>& chosen,
                    const std::optional<Replacement>& insertion) {
    std::vector<Replacement> replacements;
    for (auto& [replacement, before] : InOrder(page, chosen, insertion))
        replacements.push_back(std::move(replacement));
    return Splice(bytes, replacements);
}

// Whether the page with these replacements (and the insertion) parses to the same tree outside
// them, each one an element in its anchor's place (or inserted). `at` is where in the parsed
// text the trees first differ.
bool Fits(std::string_view bytes, const ParsedPage& page, const std::vector<Candidate>& chosen,
          const std::optional<Replacement>& insertion, std::size_t& at) {
    const std::vector<std::pair<Replacement, SourceRange>> all = InOrder(page, chosen, insertion);
    std::vector<Replacement> replacements;
    for (const auto& [replacement, before] : all)
        replacements.push_back(replacement);
    const std::string changed = Splice(bytes, replacements);
    ParsedPage after;
    at = 0;
    if (!ParsePage(changed, after, true, false).empty() || !(after.decision == page.decision))
        return false;
    std::vector<RewrittenRange> ranges;
    std::size_t grown = 0; // bytes the file gained before the current replacement
    for (const auto& [r, before] : all) {
        const std::size_t begin = r.begin + grown;
        grown = grown + r.text.size() - (r.end - r.begin);
        ranges.push_back(
            {before, {after.ParsedOffset(begin), after.ParsedOffset(begin + r.text.size())}});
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
// Characters change one thing more, which only a later `<frameset>` reads (whether it may still
// replace the body): pages that may hold one are always parsed again.
bool LeavesTreeAlone(const ParsedPage& page, const Candidate& candidate) {
    const std::string& replacement = candidate.replacement.text;
    std::optional<Utf8View> decoded;
    if (page.view)
        decoded.emplace(replacement);
    const std::string_view code = decoded ? std::string_view(decoded->Text()) : replacement;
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

// The candidates whose link code leaves the page's tree as it was, the others left alone.
// One parse checks them all; only when that finds a difference are culprits sought.
std::vector<Candidate> Verified(std::string_view bytes, const ParsedPage& page,
                                std::vector<Candidate> candidates,
                                const std::optional<Replacement>& insertion,
                                std::vector<LeftAlone>& leftAlone) {
    std::size_t at = 0;
    std::size_t ignored = 0;
    auto reject = [&](const Candidate& candidate) {
        leftAlone.push_back({candidate.anchor->line, changesThePage});
    };
    while (!candidates.empty() && !Fits(bytes, page, candidates, insertion, at)) {
        // The difference is most likely due to the last anchor that starts before it.
        auto guess = std::upper_bound(
            candidates.begin(), candidates.end(), at,
            [](std::size_t value, const Candidate& c) { return value < c.anchor->element.begin; });
        if (guess != candidates.begin())
            --guess;
        if (!Fits(bytes, page, {*guess}, insertion, ignored)) {
            reject(*guess);
            candidates.erase(guess);
            continue;
        }
        // Not that one alone: each added to those that fit, one by one.
        std::vector<Candidate> accepted;
        for (const Candidate& candidate : candidates) {
            std::vector<Candidate> trial = accepted;
            trial.push_back(candidate);
            if (Fits(bytes, page, trial, insertion, ignored))
                accepted = std::move(trial);
            else
                reject(candidate);
        }
        return accepted;
    }
    return candidates;
}

// The addresses each classic line leaves readable, on the line it starts on in the new page
// (an anchor over several lines becomes one line, so later lines move up).
void ReportClassicLines(const std::vector<Candidate>& rewritten, PageRewrite& result) {
    std::size_t grown = 0; // bytes gained before the current line
    std::size_t at = 0;
    unsigned line = 1;
    for (const Candidate& candidate : rewritten) {
        const Replacement& r = candidate.replacement;
        const std::size_t begin = r.begin + grown;
        grown = grown + r.text.size() - (r.end - r.begin);
        if (r.text.compare(0, 2, "<A") != 0)
            continue; // modern
        for (; at < begin && at < result.content.size(); ++at)
            line += result.content[at] == '\n';
        std::vector<LeftVisible> found;
        ReportJoinable(*candidate.anchor, found);
        for (LeftVisible& visible : found) {
            visible.line = line;
            result.leftVisible.push_back(std::move(visible));
        }
    }
}

// Whether the page's result is the empty one without a tree: no mail link can stand in it, and
// nothing else makes it unreadable (its encoding is the one sniffed, as no `<meta>` can change
// it, and rewritten; no `<noscript>` needs reading).
bool NeedsNoTree(std::string_view file) {
    return ReadAsItself(SniffEncoding(file).encoding) && !MayHoldTag(file, "meta") &&
           !MayHoldTag(file, "noscript") && !MayHoldMailto(file);
}

// The decoy as the link's plain target: a mailto: URL, so that a visitor whose browser has not
// run the link's script reaches a mail program, never a relative URL of the site that is missing.
std::string DecoyTarget(std::string_view decoy) {
    return LinkScheme(decoy) == "mailto" ? std::string(decoy) : "mailto:" + std::string(decoy);
}

PageRewrite RewritePageAs(std::string_view bytes, const RewriteOptions& options, bool shortcuts) {
    PageRewrite result;
    const std::string fake = DecoyTarget(options.fakeAddress);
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
    if (result.unreadable.empty() && !page.Rewritable())
        result.unreadable = "in " + std::string(page.decision.encoding->name) +
                            ": only UTF-8 and windows-1252 pages are rewritten";
    if (result.unreadable.empty() && !page.scan.tree->Settled())
        result.unreadable = "<noscript> hidden in <noscript> too deeply to read as a browser does";
    if (!result.unreadable.empty())
        return result;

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
        const SourceRange where = page.InFile(anchor.element);
        try {
            candidates.push_back(
                {&anchor,
                 {where.begin, where.end,
                  options.style == LinkStyle::Classic ? ClassicElement(page, anchor, real, fake)
                                                      : ModernElement(page, anchor, real, fake)}});
        } catch (const std::invalid_argument& error) {
            result.leftAlone.push_back({anchor.line, error.what()});
        }
    }
    if (candidates.empty())
        return result;
    std::optional<Replacement> insertion;
    if (options.style == LinkStyle::Modern && !options.scriptUrl.empty()) {
        const PageMarkers markers = ReadPageMarkers(*page.scan.tree);
        const char* blocked = nullptr;
        for (const auto& [policy, line] : markers.policies)
            if ((blocked = ScriptBlockedBy(policy, options.scriptUrl))) {
                result.unreadable = std::string(blocked) + " (the modern links need the script)";
                result.unreadableLine = line;
                result.leftAlone.clear();
                return result;
            }
        if (!LoadsLinkScript(markers, options.scriptUrl)) {
            const std::size_t first = candidates.front().replacement.begin;
            const std::size_t head =
                markers.headEnd ? page.InFile({*markers.headEnd, *markers.headEnd}).begin : first;
            const std::size_t at = std::min(head, first);
            result.addedTag = "<script src=\"";
            AppendMarkupEscaped(result.addedTag, options.scriptUrl);
            result.addedTag += "\" defer></script>";
            insertion = Replacement{at, at, result.addedTag};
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
               : Verified(bytes, page, std::move(candidates), insertion, result.leftAlone);
    std::stable_sort(result.leftAlone.begin(), result.leftAlone.end(),
                     [](const LeftAlone& a, const LeftAlone& b) { return a.line < b.line; });
    result.rewritten = verified.size();

    if (verified.size() == proposed) {
        result.content = std::move(changed); // every anchor the encoding check saw spliced in
        ReportClassicLines(verified, result);
        return result;
    }
    if (!verified.empty())
        result.content = Spliced(bytes, page, verified, insertion);
    else
        result.addedTag.clear();
    ReportClassicLines(verified, result);
    return result;
}

} // namespace

PageRewrite RewritePage(std::string_view bytes, const RewriteOptions& options) {
    return RewritePageAs(bytes, options, true);
}

PageRewrite RewritePageWithAllTrees(std::string_view bytes, const RewriteOptions& options) {
    return RewritePageAs(bytes, options, false);
}
