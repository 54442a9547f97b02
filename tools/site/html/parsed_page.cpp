/*
 * Turns a page's bytes into the text a browser would read and, where needed, the parser's scan of
 * it. ParsePage sniffs an encoding, strips the byte-order mark and has ScanAs decode, check the
 * bounds and parse; a declaration the parse finds can change the decision and cause a second
 * ScanAs. All of them work on one ParsedPage, whose `bytes` must be set before ScanAs runs.
 * PageTextAsUtf8 and PageTextOf then hand out the text together with an owner that keeps it alive.
 */
#include "site/html/parsed_page.h"

#include "site/html/element_attributes.h"
#include "site/html/gumbo_memory.h"
#include "site/html/mail_link_scan.h"

#include "text/ascii.h"

#include <algorithm>

// Encodings are compared by address, so this holds only for the objects the two accessors return,
// not for copies.
bool ReadAsItself(const Encoding* encoding) {
    return encoding == &Utf8Encoding() || encoding == &Windows1252Encoding();
}

bool AsciiCompatible(const Encoding* encoding) {
    return encoding != nullptr && !IsUtf16(encoding) && encoding->name != "replacement" &&
           encoding->name != "ISO-2022-JP";
}

bool Rewritten(const Encoding* encoding) {
    return AsciiCompatible(encoding) || IsUtf16(encoding);
}

bool ScanAs(const Encoding& encoding, ParsedPage& page, std::string& reason, bool parse,
            bool bounded) {
    // Parsed() prefers `view`, then `decoded`, then `bytes`, so what an earlier pass left here
    // would hide the text of this one.
    page.view.reset();
    page.decoded.reset();
    if (&encoding == &Windows1252Encoding()) {
        page.view.emplace(page.bytes);
    } else if (&encoding != &Utf8Encoding() &&
               !DecodeMapped(page.bytes, encoding, page.decoded.emplace(), reason)) {
        // `emplace()` filled the optional before decoding began; left so, Parsed() would return
        // the text of a failed decode.
        page.decoded.reset();
        return false;
    }
    const std::string_view text = page.Parsed();
    if (bounded)
        page.bound = ParseBoundPassed(text);
    if (!page.bound.reason.empty()) {
        page.boundLine = static_cast<unsigned>(
            1 + std::count(text.begin(), text.begin() + page.bound.offset, '\n'));
        reason = page.bound.reason;
        return false;
    }
    if (parse)
        try {
            page.scan = ScanPage(text);
        } catch (const ParseBudgetPassed& passed) {
            page.bound = {0, passed.what()};
            page.boundLine = 0;
            reason = page.bound.reason;
            return false;
        }
    return true;
}

namespace {

// The byte after the name must end it: `<META ` matches, `<metadata` and a page ending in `<meta`
// do not.
bool IsMetaAt(std::string_view bytes, std::size_t at) {
    constexpr std::string_view name = "<meta";
    for (std::size_t i = 0; i < name.size(); ++i)
        if (at + i >= bytes.size() || AsciiLower(bytes[at + i]) != name[i])
            return false;
    const std::size_t after = at + name.size();
    return after < bytes.size() &&
           std::string_view(" \t\n\r\f/>").find(bytes[after]) != std::string_view::npos;
}

// Whether no `<meta>` the tree builder may meet can change the encoding sniffed: each
// `<meta` tag in the bytes, read as the tokenizer reads it, names none or names one that
// leaves the decision as it is. A tag whose values may hold character references, or bytes
// that are not ASCII, counts as one that changes it.
bool NoMetaChangesEncoding(std::string_view bytes, const SniffedEncoding& sniffed) {
    const Encoding* undeclared = DecideEncoding(sniffed, nullptr).encoding;
    // Going on from the next byte, not the tag's end, also looks at a `<meta` inside comments,
    // scripts or attribute values. That can only cause an unneeded parse, not a missed
    // declaration.
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos;
         at = bytes.find('<', at + 1)) {
        if (!IsMetaAt(bytes, at))
            continue;
        std::vector<TagAttribute> attributes;
        const std::size_t end = TagEnd(bytes, at + 5, &attributes);
        if (end == std::string_view::npos)
            continue; // the tokenizer drops a tag the page ends in
        const std::string_view tag = bytes.substr(at, end - at);
        if (std::any_of(tag.begin(), tag.end(), [](char c) {
                return c == '&' || c == '\0' || static_cast<unsigned char>(c) >= 0x80;
            }))
            return false;
        const Encoding* declared = MetaTagEncoding(attributes);
        if (declared != nullptr && DecideEncoding(sniffed, declared).encoding != undeclared)
            return false;
    }
    return true;
}

} // namespace

std::string ParsePage(std::string_view file, ParsedPage& page, bool treeNeeded, bool bounded) {
    const SniffedEncoding sniffed = SniffEncoding(file);
    page.markLength = sniffed.markLength;
    page.bytes = file.substr(page.markLength);
    std::string reason;
    if (!treeNeeded && ReadAsItself(sniffed.encoding) &&
        NoMetaChangesEncoding(page.bytes, sniffed)) {
        page.decision = DecideEncoding(sniffed, nullptr);
        ScanAs(*sniffed.encoding, page, reason, false); // fails in these two only at a bound
        return reason;
    }
    if (!ScanAs(*sniffed.encoding, page, reason, true, bounded)) {
        page.decision = DecideEncoding(sniffed, nullptr); // what the text was read in
        return reason;
    }
    page.decision = DecideEncoding(sniffed, page.scan.metaEncoding);
    // The second scan's own declaration is not consulted, so a page is parsed at most twice.
    if (page.decision.encoding != sniffed.encoding &&
        !ScanAs(*page.decision.encoding, page, reason, true, bounded))
        return reason;
    return {};
}

bool PageTextAsUtf8(std::string_view bytes, PageText& text, std::string& reason) {
    auto page = std::make_shared<ParsedPage>();
    reason = ParsePage(bytes, *page, false);
    // A passed bound is no failure here: its reason moves to `unparsed`, and clearing `reason`
    // leaves the next check to decoding errors alone.
    if (!page->bound.reason.empty()) {
        text.unparsed = std::move(reason);
        text.unparsedLine = page->boundLine;
        reason.clear();
    }
    if (!reason.empty())
        return false;
    PageText read = PageTextOf(std::move(page));
    // Copied field by field, because assigning `read` whole would wipe the `unparsed` and
    // `unparsedLine` set above.
    text.owner = std::move(read.owner);
    text.text = read.text;
    text.tree = std::move(read.tree);
    return true;
}

PageText PageTextOf(std::shared_ptr<ParsedPage> page) {
    PageText text;
    // The view may point into the ParsedPage itself; moving the shared pointer last leaves that
    // object where it is, so the view stays valid through `owner`.
    text.text = page->Parsed();
    text.tree = std::move(page->scan.tree);
    page->scan = {}; // the anchors are not needed
    text.owner = std::move(page);
    return text;
}
