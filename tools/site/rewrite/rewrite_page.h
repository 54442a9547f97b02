// One page's rewrite: every mailto anchor becomes link code of the chosen style, spliced where
// the anchor stood; every other byte stays. Links to public addresses only, and everything
// between `<!-- mirevox: off -->` and `<!-- mirevox: on -->`, stay as written.
#pragma once

#include "text/address_patterns.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PageTree;

enum class LinkStyle { Classic, Modern };

struct RewriteOptions {
    LinkStyle style = LinkStyle::Classic;
    // The decoy, an address or a mailto: target; the plain target is always its mailto: URL.
    std::string fakeAddress = "harvest.me@spamtrap.invalid"; // a reserved domain: nobody's
    // Addresses meant to be seen: a link to them alone stays as written.
    AddressPatterns publicAddresses;
    // The modern style's script as this page's `<script src>` gives it; empty: none is added.
    // A page that gets modern elements and loads no mirevox-link.js yet gets the tag before its
    // `</head>`, or without one right before its first modern element.
    std::string scriptUrl;
};

// A mailto anchor that was not rewritten, and why.
struct LeftAlone {
    unsigned line = 0;
    std::string reason;
};

// An address the page still shows a harvester after the rewrite, and why.
struct LeftVisible {
    unsigned line = 0;
    std::string address;
    std::string reason;
};

struct PageRewrite {
    std::string content; // the new bytes; meaningful only when rewritten > 0
    std::size_t rewritten = 0;
    std::vector<LeftAlone> leftAlone;
    std::vector<LeftVisible> leftVisible; // by line
    std::string addedTag;                 // the script tag added, if one was
    std::string unreadable;      // why the page as a whole was left alone; empty when it was not
    unsigned unreadableLine = 0; // where in the page the reason stands; 0: nowhere in particular
};

PageRewrite RewritePage(std::string_view bytes, const RewriteOptions& options);

// The same result, reached without skipping any tree: none where scans show it cannot matter,
// and no second parse where the link code is proven to leave the page alone. What the fuzz
// target compares `RewritePage` with.
PageRewrite RewritePageWithAllTrees(std::string_view bytes, const RewriteOptions& options);
