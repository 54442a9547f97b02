#include "rewrite_page.h"

#include "html_anchors.h"
#include "linkcode/linkcode.h"
#include "linkcode/modern.h"
#include "page_charset.h"
#include "splice.h"

#include <optional>
#include <stdexcept>

namespace {

// The page as the parser reads it, and how its offsets lead back to the page's own bytes.
struct ParsedPage {
    PageCharset charset = PageCharset::Utf8;
    std::string_view bytes;       // the page without its byte-order mark
    std::size_t markLength = 0;   // offset of `bytes` in the file
    std::optional<Utf8View> view; // the UTF-8 text parsed, for 8-bit pages
    PageScan scan;

    std::string_view Parsed() const { return view ? std::string_view(view->text) : bytes; }
    SourceRange InFile(SourceRange parsed) const {
        if (view)
            parsed = {view->originalOffset[parsed.begin], view->originalOffset[parsed.end]};
        return {parsed.begin + markLength, parsed.end + markLength};
    }
};

std::string ParsePage(std::string_view file, ParsedPage& page) {
    page.markLength = ByteOrderMark(file, page.charset);
    if (page.markLength > 0 && page.charset == PageCharset::Unsupported)
        return "UTF-16 pages are not supported";
    page.bytes = file.substr(page.markLength);
    page.scan = ScanPage(page.bytes);
    if (page.markLength == 0 && !page.scan.declaredCharset.empty())
        page.charset = CharsetOfLabel(page.scan.declaredCharset);
    if (page.charset == PageCharset::Unsupported)
        return "character set \"" + page.scan.declaredCharset + "\" is not supported";
    if (page.charset == PageCharset::Windows1252) {
        page.view = Windows1252AsUtf8(page.bytes);
        page.scan = ScanPage(page.view->text);
    }
    return {};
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
    result.rewritten = replacements.size();
    if (!replacements.empty())
        result.content = Splice(bytes, replacements);
    return result;
}

std::string PageTextAsUtf8(std::string_view bytes) {
    ParsedPage page;
    if (!ParsePage(bytes, page).empty() || !page.view)
        return std::string(bytes);
    return page.view->text;
}
