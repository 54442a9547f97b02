// What a page says about itself, besides its links, that the site commands heed.
#pragma once

#include "site/html/html_anchors.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PageTree;

struct PageMarkers {
    // From each `<!-- mirevox: off -->` through the next `<!-- mirevox: on -->` (or the end of
    // the page), in source order: what the author keeps as written.
    std::vector<SourceRange> offRegions;
    // Where the `</head>` that ends the head stands, when the page has one in its source.
    std::optional<std::size_t> headEnd;
    std::vector<std::string> scriptSources; // every script element's src, as the parser reads it
    // Each `<meta http-equiv="Content-Security-Policy">`'s content, and its line.
    std::vector<std::pair<std::string, unsigned>> policies;
};

// Read from the tree, so that the words count only where a browser reads a comment (not in a
// script's text or an attribute). The comments' text is matched as written, blanks around it
// aside.
PageMarkers ReadPageMarkers(const PageTree& tree);

// Whether `text` may hold a region at all: without its words no tree is needed for it.
bool MayHoldOffRegion(std::string_view text);

// Whether `offset` lies inside one of the regions.
bool InOffRegion(const std::vector<SourceRange>& regions, std::size_t offset);
