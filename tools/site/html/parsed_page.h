// A page as a browser reads it, for both commands: the encoding decided as browsers decide it,
// the text the parser reads in it, the parser's scan of that text (anchors, the tree), and the
// way from the text's offsets back to the page's own bytes.
#pragma once

#include "site/html/decoded_text.h"
#include "site/html/html_anchors.h"
#include "site/html/page_charset.h"
#include "site/html/parse_bounds.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class PageTree;

// The encodings whose ASCII bytes are the ASCII characters they spell, and that are read
// without a map from the text back to the bytes.
bool ReadAsItself(const Encoding* encoding);

// The encodings in which link code written in ASCII means what it means in ASCII, and a page's
// bytes split into characters without a state carried along: every one but UTF-16, the
// replacement encoding and ISO-2022-JP. Their bytes cannot make a tag or a `mailto` where their
// ASCII bytes spell none.
bool AsciiCompatible(const Encoding* encoding);

// The encodings rewrite writes: those, and UTF-16 (after its byte-order mark).
bool Rewritten(const Encoding* encoding);

// The page as the parser reads it, and how its offsets lead back to the page's own bytes.
struct ParsedPage {
    EncodingDecision decision;
    std::string_view bytes;             // the page without its byte-order mark
    std::size_t markLength = 0;         // offset of `bytes` in the file
    std::optional<Utf8View> view;       // the UTF-8 text parsed, for windows-1252 pages
    std::optional<DecodedText> decoded; // the UTF-8 text parsed, for pages in other encodings
    ParseBound bound;                   // passed: the page is not parsed
    unsigned boundLine = 0;             // of the tag that passed it
    PageScan scan;

    bool Rewritable() const { return Rewritten(decision.encoding); }
    std::string_view Parsed() const {
        if (view)
            return view->Text();
        if (decoded)
            return decoded->Text();
        return bytes;
    }
    SourceRange InFile(SourceRange parsed) const {
        if (view)
            parsed = {view->OriginalOffset(parsed.begin), view->OriginalOffset(parsed.end)};
        else if (decoded)
            parsed = {decoded->OriginalOffset(parsed.begin), decoded->OriginalOffset(parsed.end)};
        return {parsed.begin + markLength, parsed.end + markLength};
    }
    std::size_t ParsedOffset(std::size_t inFile) const {
        inFile -= markLength;
        if (view)
            return view->TextOffset(inFile);
        if (decoded)
            return decoded->TextOffset(inFile);
        return inFile;
    }
};

// Parses the page's bytes read in `encoding` (only reads them unless `parse`); false with the
// reason when they cannot be read.
// A page with link code in place is not held to the parse bounds: the page passed them, and each
// piece of link code adds a few attributes at most.
bool ScanAs(const Encoding& encoding, ParsedPage& page, std::string& reason, bool parse = true,
            bool bounded = true);

// Reads the page in the encoding a browser decides, the change a `<meta>` the tree builder meets
// makes included (the browser then reads the page again). The reason when it cannot be read.
// Without `treeNeeded`, a page whose ASCII bytes are its ASCII characters and in which no
// `<meta>` the tree builder may meet changes the encoding is only read, in the encoding sniffed.
std::string ParsePage(std::string_view file, ParsedPage& page, bool treeNeeded = true,
                      bool bounded = true);

// The page's text as UTF-8, as a browser reads it: decoded from the encoding a browser decides
// (a UTF-8 page's bytes as they are). Lines stay where they were, so findings in it name the
// file's lines.
struct PageText {
    std::shared_ptr<const void> owner; // the decoded text, for a page not read as UTF-8
    std::string_view text;             // in the page's bytes or in `owner`
    // The tree built to decide the encoding, a PageTree of `text`; null when none was needed.
    std::shared_ptr<const PageTree> tree;
    // Why no tree of the page may be built (a bound of the parser's work passed), and on which
    // line; empty when one may. The text is still given.
    std::string unparsed;
    unsigned unparsedLine = 0;
};

// False with the reason when this system cannot decode the page. What `text` holds stays valid
// while `bytes` is.
bool PageTextAsUtf8(std::string_view bytes, PageText& text, std::string& reason);

// The same text of a page that ParsePage read without a reason against it, with its tree: what
// PageTextAsUtf8 gives for those bytes, without reading them again. The page's anchors are let go.
PageText PageTextOf(std::shared_ptr<ParsedPage> page);
