// How the parser reads one piece of link code standing alone, before it replaces an anchor:
// what its tokens are decides whether it can be proven to leave the page around it as it was.
#pragma once

#include "site/html/html_anchors.h"

#include <string_view>
#include <vector>

enum class LinkCodeContent {
    Unusual, // not one anchor from the first byte to its own end tag at the last
    Text,    // one anchor holding characters only
    Script,  // one anchor holding one script element, which holds its text only
    Markup,  // one anchor holding anything else
};

struct LinkCodeReading {
    LinkCodeContent content = LinkCodeContent::Unusual;
    SourceRange between;                 // the bytes between the anchor's start tag and its end tag
    std::vector<SourceRange> attributes; // the first anchor's, each as written
};

// `element` as the parser reads it from its first byte in the data state, as it is read where
// an anchor's start tag stood.
LinkCodeReading ReadLinkCode(std::string_view element);
