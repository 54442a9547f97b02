// What an address harvester finds in a page's bytes, technique by technique: pure functions
// over a byte buffer, each finding with the line it stands on.
#pragma once

#include "text/addresses.h"
#include "text/marker_search.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PageTree;

// In the order in which findings on one line are preferred.
enum class Technique {
    Plain,
    Decoded,
    Assembled,
    ScriptEscape,
    CssEscape,
    Base64,
    SpelledOut,
    DomText,
    Rendered
};

const char* TechniqueName(Technique technique);

struct FoundAddress {
    unsigned line = 0; // from 1
    std::string address;
    Technique how = Technique::Plain;
};

// HTML character references decoded: decimal and hex (with or without the semicolon) and the
// named ones that stand for ASCII characters.
std::string DecodeCharacterReferences(std::string_view text);

// Where each line of `bytes` starts, and the line (from 1) of an offset.
std::vector<std::size_t> LineStarts(std::string_view bytes);
unsigned LineOf(const std::vector<std::size_t>& starts, std::size_t offset);

// The addresses in `decode(line)` for each line that holds one of the `markers`.
std::vector<FoundAddress> FindInDecodedLines(std::string_view bytes, std::string_view markers,
                                             std::string (*decode)(std::string_view),
                                             Technique how);

// The addresses in the bytes as served.
std::vector<FoundAddress> FindPlain(std::string_view bytes);

// The addresses after character references and percent-encoding are decoded, line by line
// (so also in `mailto:` targets written with them).
std::vector<FoundAddress> FindDecoded(std::string_view bytes);

// The addresses spelled out in script as runs of short quoted strings joined by commas or
// plus signs: arrays of single characters, 'name' + '@' + 'host.org' and the like.
std::vector<FoundAddress> FindAssembled(std::string_view bytes);

// The addresses after JavaScript and JSON string escapes are decoded (`\u0040`, `\u{40}`,
// `\x40`), line by line.
std::vector<FoundAddress> FindScriptEscaped(std::string_view bytes);

// The addresses after CSS escapes are decoded (`\40 `, `\000040`), line by line.
std::vector<FoundAddress> FindCssEscaped(std::string_view bytes);

// The addresses in base64 text that a browser decodes: `data:` URIs (`;base64,`) and string
// literals passed to `atob(...)`.
std::vector<FoundAddress> FindBase64(std::string_view bytes);

// The addresses spelled out for people: `name [at] host [dot] org`, with `(at)`, `{at}`,
// `<at>`, `[@]` and the like, dots written or spelled; a bare ` at ` counts only with at
// least one spelled ` dot `, so that prose such as "visit us at host.org" stays quiet.
std::vector<FoundAddress> FindSpelledOut(std::string_view bytes);

// Whether FindSpelledOut may find anything in the bytes: a spelled `at` is bracketed, or bare
// beside a spelled dot, bracketed or bare; false where no bracketed separator and no "dot" (in
// any letter case) stands, so that the finder need not look at every word's end.
bool MayHoldSpelledOut(std::string_view bytes);

// The addresses in the text of the document as a harvester reading the DOM's text sees it:
// character references decoded, comments left out, the text of inline elements such as
// <span>, <b> and <wbr> joined with its neighbours, block elements kept apart. Each finding
// has the line on which the address starts. `tree`, when given, is a PageTree of `html`: its
// tree serves in place of a parse of its own when it is gumbo's own tree of the page.
std::vector<FoundAddress> FindDomText(std::string_view html, const PageTree* tree = nullptr);

// Every technique above but rendering, in one list (not merged); `tree` as for FindDomText,
// let go of as soon as it has served. Without `domText`, or where the document's text cannot
// hold an `@` (MayHoldTextAt), the page is not parsed: all but the DOM's text.
std::vector<FoundAddress> FindStatically(std::string_view text,
                                         std::shared_ptr<const PageTree> tree = nullptr,
                                         bool domText = true);

// Whether any technique but rendering may find an address in the page, whatever encoding a
// browser reads it in: false only where none can, so that the page needs neither decoding nor
// a tree. What each finder needs is listed in finding_scan.cpp.
bool MayHoldFindings(std::string_view page);

// One finding per line and address (letter case aside), the earliest technique in
// `Technique` order kept, sorted by line. Rendered findings (once per line of the rendered
// page too) stand only for addresses that no other technique found anywhere in the file.
std::vector<FoundAddress> MergeFindings(std::vector<FoundAddress> found);

// On a domain reserved for examples and tests (RFC 2606, RFC 6761): example.com, .net, .org
// and their sub-domains, and the top-level names invalid, test, example and localhost.
bool IsOnReservedDomain(std::string_view address);
