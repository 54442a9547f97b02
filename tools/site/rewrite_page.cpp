#include "rewrite_page.h"

#include "html_anchors.h"
#include "linkcode/linkcode.h"
#include "linkcode/modern.h"
#include "page_charset.h"
#include "splice.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// The page as the parser reads it, and how its offsets lead back to the page's own bytes.
struct ParsedPage {
    EncodingDecision decision;
    std::string_view bytes;       // the page without its byte-order mark
    std::size_t markLength = 0;   // offset of `bytes` in the file
    std::optional<Utf8View> view; // the UTF-8 text parsed, for windows-1252 pages
    std::string decoded;          // the UTF-8 text parsed, for pages in other encodings
    PageScan scan;

    bool Rewritable() const {
        return decision.encoding == &Utf8Encoding() || decision.encoding == &Windows1252Encoding();
    }
    std::string_view Parsed() const {
        if (view)
            return view->Text();
        return decision.encoding == &Utf8Encoding() ? bytes : std::string_view(decoded);
    }
    SourceRange InFile(SourceRange parsed) const {
        if (view)
            parsed = {view->OriginalOffset(parsed.begin), view->OriginalOffset(parsed.end)};
        return {parsed.begin + markLength, parsed.end + markLength};
    }
};

// Parses the page's bytes read in `encoding`; false with the reason when they cannot be read.
bool ScanAs(const Encoding& encoding, ParsedPage& page, std::string& reason) {
    page.view.reset();
    page.decoded.clear();
    if (&encoding == &Windows1252Encoding())
        page.view.emplace(page.bytes);
    else if (&encoding != &Utf8Encoding() &&
             !DecodeAsUtf8(page.bytes, encoding, page.decoded, reason))
        return false;
    page.scan = ScanPage(page.view                      ? std::string_view(page.view->Text())
                         : &encoding == &Utf8Encoding() ? page.bytes
                                                        : std::string_view(page.decoded));
    return true;
}

// Reads the page in the encoding a browser decides, the change a `<meta>` the tree builder meets
// makes included (the browser then reads the page again). The reason when it cannot be read.
std::string ParsePage(std::string_view file, ParsedPage& page) {
    const SniffedEncoding sniffed = SniffEncoding(file);
    page.markLength = sniffed.markLength;
    page.bytes = file.substr(page.markLength);
    std::string reason;
    if (!ScanAs(*sniffed.encoding, page, reason))
        return reason;
    page.decision = DecideEncoding(sniffed, page.scan.metaEncoding);
    if (page.decision.encoding != sniffed.encoding &&
        !ScanAs(*page.decision.encoding, page, reason))
        return reason;
    return {};
}

// Why the rewritten page must not be written: a browser would decide its encoding otherwise
// (a `<meta>` pushed out of the first 1024 bytes, or one taken away with an anchor's content).
// Tree building runs in the order of the bytes: when the sniffing finds what it found before and
// the `<meta>` that decided lies before the first change, the decision stands without a second
// parse.
std::string EncodingMoved(ParsedPage&& before, std::size_t firstChange, std::string_view after) {
    const EncodingDecision decision = before.decision;
    const SniffedEncoding sniffed = SniffEncoding(after);
    const bool sameSniffing =
        sniffed.encoding == decision.sniffed.encoding && sniffed.source == decision.sniffed.source;
    const bool decidedBefore = decision.sniffed.source == EncodingSource::ByteOrderMark ||
                               (before.scan.metaEncoding != nullptr &&
                                before.InFile(before.scan.metaTag).end <= firstChange);
    before = {}; // the first parse is freed before a second one
    if (sameSniffing && decidedBefore)
        return {};
    ParsedPage again;
    const std::string reason = ParsePage(after, again);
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
    for (const SourceRange& range : anchor.otherAttributes) {
        kept += ' ';
        kept += Slice(page.Parsed(), range);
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

// The modern element shows text, never markup: its link text is what the visitor saw.
std::string ModernElement(const ParsedPage& page, const Anchor& anchor, std::string_view real,
                          std::string_view fake) {
    const std::string kept = KeptAttributes(page, anchor);
    const std::string element = BuildModernLinkCode({real, fake, anchor.text, std::nullopt, kept});
    if (!page.view)
        return element;
    std::string bytes;
    if (!Utf8AsWindows1252(element, bytes))
        throw std::invalid_argument("the link has characters windows-1252 pages lack");
    return bytes;
}

const char* RepairReason(const Anchor& anchor) {
    if (anchor.repair == AnchorRepair::NoEndTag)
        return "no end tag";
    if (anchor.repair == AnchorRepair::Nested)
        return "nested in another anchor";
    if (anchor.inTemplate)
        return "inside <template>";
    return nullptr;
}

} // namespace

PageRewrite RewritePage(std::string_view bytes, const RewriteOptions& options) {
    PageRewrite result;
    ParsedPage page;
    result.unreadable = ParsePage(bytes, page);
    if (result.unreadable.empty() && !page.Rewritable())
        result.unreadable = "in " + std::string(page.decision.encoding->name) +
                            ": only UTF-8 and windows-1252 pages are rewritten";
    if (!result.unreadable.empty())
        return result;

    std::vector<Replacement> replacements;
    for (const Anchor& anchor : page.scan.anchors) {
        if (!anchor.href)
            continue;
        const std::optional<std::string_view> address = MailtoAddress(*anchor.href);
        if (!address)
            continue;
        if (const char* reason = RepairReason(anchor)) {
            result.leftAlone.push_back({anchor.line, reason});
            continue;
        }
        if (address->empty()) {
            result.leftAlone.push_back({anchor.line, "empty address"});
            continue;
        }
        const SourceRange where = page.InFile(anchor.element);
        try {
            replacements.push_back(
                {where.begin, where.end,
                 options.style == LinkStyle::Classic
                     ? ClassicElement(page, anchor, *address, options.fakeAddress)
                     : ModernElement(page, anchor, *address, options.fakeAddress)});
        } catch (const std::invalid_argument& error) {
            result.leftAlone.push_back({anchor.line, error.what()});
        }
    }
    if (replacements.empty())
        return result;
    result.content = Splice(bytes, replacements);
    result.unreadable = EncodingMoved(std::move(page), replacements.front().begin, result.content);
    if (!result.unreadable.empty())
        result.content.clear();
    else
        result.rewritten = replacements.size();
    return result;
}

bool PageTextAsUtf8(std::string_view bytes, std::string& text, std::string& reason) {
    ParsedPage page;
    reason = ParsePage(bytes, page);
    if (!reason.empty())
        return false;
    text.assign(page.Parsed());
    return true;
}
