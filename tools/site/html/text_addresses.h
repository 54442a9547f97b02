// The e-mail addresses a page shows or carries outside its mail links' targets, each with where
// it stands: text a visitor reads, where an element of link code may take its place, and the
// places where none can (attributes, raw text, comments, foreign content).
#pragma once

#include "site/html/html_anchors.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TextAddress {
    std::string address; // as the browser reads it
    unsigned line = 0;   // where it starts, from 1
    // For an address in text where an element may stand: its bytes as written in the parsed
    // text (references and all), and where it stands in its text node's text as decoded.
    SourceRange written;
    SourceRange inNodeText;
    // Empty when an element may stand in the address's place; else where the address stands
    // ("in the alt attribute of <img>").
    std::string where;
    // An element in its place that holds characters alone, or one script holding its text
    // alone, leaves the tree as it was outside it: no formatting element that the parser
    // rebuilds for the text's first character would miss the script (which it does not rebuild
    // for), and no element around it was moved or copied after it was read.
    bool quietPlace = false;
};

// Every address in the parsed text `parsed` of `scan`'s page but those in the targets of the
// page's mail links, in source order. An address inside an anchor's content is listed too:
// which anchors link code replaces is the caller's to weigh.
std::vector<TextAddress> AddressesInPage(std::string_view parsed, const PageScan& scan);

// The addresses a reader of the document's text finds across markup (`me<b>@x.org</b>`): the
// text of inline elements joined with its neighbours' as the text reading joins it, each of
// `hidden` (addresses in text that gave way to an element) read as blanks. Only those that no
// one text node holds; `written` is an empty range where the first of their text nodes starts.
std::vector<TextAddress> AddressesAcrossMarkup(std::string_view parsed, const PageScan& scan,
                                               const std::vector<const TextAddress*>& hidden);

// Whether a page may show or carry an address at all: whether it holds an `@`, a `%40` or a
// character reference that could spell one. What it misses holds none.
bool MayHoldAddress(std::string_view page);
