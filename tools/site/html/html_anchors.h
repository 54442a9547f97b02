// The anchors of a page as an HTML5 parser (gumbo) reads them, each with where its tags stand
// in the original bytes, so that a rewrite can splice there and nowhere else.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Byte offsets into the parsed buffer: [begin, end).
struct SourceRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// How the parser had to repair an anchor's markup, or how browsers would read it otherwise than
// the parser: the element is then not the bytes from its `<a` to its own `</a>`.
enum class AnchorRepair {
    None,
    NoEndTag,          // ended where the page or an enclosing element ends
    OtherEndTag,       // ended by the end tag of another element
    Nested,            // ended by the next anchor's start tag
    MarkupEscapes,     // markup of its content ends up outside it
    DroppedAttribute,  // a repeated attribute the parser drops
    AfterForeignBreak, // at or after a `</p>` or `</br>` inside `<svg>`/`<math>` (browsers leave
                       // the foreign element there, the parser does not)
    PassedOverEndTag,  // holds an `</a>` that does not end it: which `</a>` does turns on rules
                       // of scope where parsers part ways
};

// Where an anchor stands; only one on the page itself is a link that link code may replace.
enum class AnchorPlace {
    Page,
    Template, // inert markup: not a link until a script copies it
    Noscript, // the fallback of a page without script: text to a browser with script
    Svg,      // an SVG link
    MathMl,   // a MathML element with a target, which some browsers follow
    Area,     // an image map's area: a link with no content for link code to show
};

struct AnchorAttribute {
    SourceRange source; // as written
    std::string name;   // as the parser reads it (lower case)
};

struct Anchor {
    SourceRange element;                          // start tag through end tag as written
    SourceRange content;                          // between the two tags, as written
    std::vector<AnchorAttribute> otherAttributes; // every attribute but href
    std::optional<std::string> href;              // the value as the browser reads it
    // The target holds control characters, which gumbo reads as U+FFFD and browsers keep
    // (and may trim off), and it may be a mail link: what it is cannot be told for sure.
    bool mailTargetUnsure = false;
    std::string text;          // the text a visitor sees, decoded
    std::string unseenText;    // decoded attribute values, comments and scripts of the content
    bool contentIsText = true; // the content holds text and character references only
    unsigned line = 0;         // of the start tag, from 1
    // The parser left it where it inserted it (not placed before a table, moved, copied or
    // rebuilt) and read what follows its start tag by the rules of body content: no foreign,
    // template or select element around it, and no table part but through a cell or caption;
    // and no element around it was moved or copied after it was read.
    bool readAsBodyContent = false;
    AnchorRepair repair = AnchorRepair::None;
    AnchorPlace place = AnchorPlace::Page;
};

class PageTree;
struct Encoding;

struct PageScan {
    std::vector<Anchor> anchors;          // HTML, SVG, MathML and area links in source order
    std::shared_ptr<const PageTree> tree; // the tree read; points into the scanned text
    // What the first `<meta>` the tree builder inserts that declares an encoding declares: the
    // browser changes to it while its choice is tentative. Null when none does.
    const Encoding* metaEncoding = nullptr;
    SourceRange metaTag; // that `<meta>` tag as written
    // Where an `<a` start tag that may name a mail target stands which the parser dropped (in
    // `<select>`, where today's browsers keep it as a link): reported, since no anchor shows it.
    std::vector<std::size_t> droppedMailTags;
    // Where a mail link that starts in a `<noscript>`'s text reaches past that text's end, as a
    // browser without script reads it (a quote in its tag holds the `</noscript>`); 0 for none.
    // Browsers with and without script then read the markup after it differently.
    unsigned noscriptLinkAcrossLine = 0;
};

// Parses `html` (read as UTF-8; bytes that are not stay where they are) without a byte-order
// mark.
PageScan ScanPage(std::string_view html);

// What follows `mailto:` in a link target as a browser's URL parser reads it: C0 controls and
// spaces around it trimmed, every ASCII tab and line break inside it removed, the scheme in
// any letter case. Nothing for other targets.
std::optional<std::string> MailtoAddress(std::string_view href);
