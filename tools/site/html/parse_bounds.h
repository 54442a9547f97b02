// The bounds within which the parser's work stays linear in a page's size. gumbo 0.10.1 walks
// its stack of open elements for many tokens and compares each attribute with those before it
// on its tag, so a small page of a hundred thousand nested elements, or of one tag with as many
// attributes, takes minutes. One linear look at the bytes finds such a page before it is parsed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How deep the elements open at once may go. Chromium stops nesting at this depth (it puts
// deeper elements beside their parent instead), so a page deeper still is one that gumbo and
// browsers read differently anyway; at this depth the parser's work per token stays bounded.
constexpr std::size_t deepestNesting = 512;
// How many attributes one tag may hold; the parser's work per tag grows with their square.
constexpr std::size_t mostAttributes = 256;

struct ParseBound {
    std::size_t offset = 0; // where the tag that passed a bound starts
    std::string reason;     // empty: within the bounds
};

// Whether parsing `html` stays within the bounds, judged from its tags alone: the nesting is
// what the tree builder's main rules make of them (implied end tags, scopes, formatting end
// tags that leave the elements inside them open), an estimate at or above the parser's on
// pages as authors write them.
ParseBound ParseBoundPassed(std::string_view html);
