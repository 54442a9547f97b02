// How the parser read places of a page's tree: where markup that link code brings is read as it
// would be in a paragraph, and where text is only text.
#pragma once

#include <cstddef>
#include <gumbo.h>

// Whether the parser left the node (an element or a text) where it inserted it (not placed before
// a table, moved, copied or rebuilt) and read what follows its start by the rules of body content:
// no foreign, template or select element around it, and no table part but through a cell or
// caption. `laterStart` is where the earliest written of the later siblings of the node and of
// its ancestors starts: one before the node's own start means the parser placed the node, or an
// element around it, out of the source's order, as it does with markup in a table that it puts
// before the table, and with the formatting elements it rebuilds there for text written in the
// table (`<p><a><p><table> x`; gumbo 0.10.1 marks moved and copied nodes, but not those).
bool ReadAsBodyContent(const GumboNode* node, std::size_t laterStart);

// Where the node stands in the source, for `laterStart`: none for a formatting element the
// parser rebuilt, which gumbo gives the position of the element it copies.
std::size_t WrittenStart(const GumboNode* node);

// Whether the parser moved or copied an element around the node after reading it (the adoption
// agency, for a formatting element closed out of order): what it then did with the node's
// neighbours turns on more than the node's own tokens.
bool RebuiltAround(const GumboNode* node);

// Whether the node is an element whose text the tokenizer reads as text to its end tag: markup in
// it is characters.
bool HoldsRawText(const GumboNode* node);

// Whether the element's text runs on with its neighbours' (phrasing content that lays out
// inline); every other element starts and ends a block, as it does for a reader of the page's
// text.
bool LaysOutInline(GumboTag tag);
