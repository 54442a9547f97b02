// The anchors of a page as an HTML5 parser (gumbo) reads them, each with where its tags stand
// in the original bytes, so that a rewrite can splice there and nowhere else.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Byte offsets into the parsed buffer: [begin, end).
struct SourceRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// How the parser had to repair an anchor's markup; a repaired anchor's extent is a guess.
enum class AnchorRepair { None, NoEndTag, Nested };

struct Anchor {
    SourceRange element;                      // start tag through end tag as written
    SourceRange content;                      // between the two tags, as written
    std::vector<SourceRange> otherAttributes; // every attribute but href, as written
    std::optional<std::string> href;          // the value as the browser reads it
    std::string text;                         // the text a visitor sees, decoded
    unsigned line = 0;                        // of the start tag, from 1
    AnchorRepair repair = AnchorRepair::None;
    bool inTemplate = false; // inert markup: not a link until a script copies it
};

struct Encoding;

struct PageScan {
    std::vector<Anchor> anchors; // HTML anchors in source order
    // What the first `<meta>` the tree builder inserts that declares an encoding declares: the
    // browser changes to it while its choice is tentative. Null when none does.
    const Encoding* metaEncoding = nullptr;
    SourceRange metaTag; // that `<meta>` tag as written
};

// Parses `html` (read as UTF-8; bytes that are not stay where they are) without a byte-order
// mark.
PageScan ScanPage(std::string_view html);

// What follows `mailto:` in a link target (scheme in any letter case, blanks around the
// target ignored as a browser does); nothing for other targets.
std::optional<std::string_view> MailtoAddress(std::string_view href);
