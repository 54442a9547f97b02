// One page's rewrite: every mailto anchor becomes link code of the chosen style, spliced where
// the anchor stood, and every address in the page's text an element of it that shows the same
// text once its script ran; every other byte stays. Links to public addresses only, and
// everything between `<!-- mirevox: off -->` and `<!-- mirevox: on -->`, stay as written.
#pragma once

#include "text/address_patterns.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PageTree;
struct ParsedPage;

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

// An address that stays where a visitor or a harvester reads it after the rewrite, and why: one
// in the page's text or attributes that no element can take the place of, one whose element
// would change the page, or one a classic line spells out. `line` is its line in the rewritten
// page. (The addresses of the mail links left alone are those links' own.)
struct LeftVisible {
    unsigned line = 0;
    std::string address;
    std::string reason;
};

struct PageRewrite {
    std::string content; // the new bytes; meaningful only when rewritten + hidden > 0
    std::size_t rewritten = 0;
    std::size_t hidden = 0; // addresses in the page's text given way to link code
    std::vector<LeftAlone> leftAlone;
    std::vector<LeftVisible> leftVisible; // by line
    std::string addedTag;                 // the script tag added, if one was
    std::string unreadable;      // why the page as a whole was left alone; empty when it was not
    unsigned unreadableLine = 0; // where in the page the reason stands; 0: nowhere in particular
};

// `read`, when given, gets the page as this read it where ParsePage read it whole without a reason
// against it (null where it read no tree): what a reader of the same bytes may take in place of
// reading them again.
PageRewrite RewritePage(std::string_view bytes, const RewriteOptions& options,
                        std::shared_ptr<ParsedPage>* read = nullptr);

// Whether the page's result is the empty one, told from its bytes alone, with neither a tree nor
// an encoding decision: no mail link can stand in it in any encoding a browser may read it in.
// Without a UTF-16 byte-order mark, every such encoding spells each ASCII character with its own
// byte, and passes over no byte silently but ISO-2022-JP's escape sequences (which start with
// ESC): where no `mailto:` can be spelled in the bytes and no ESC stands, no anchor's target is
// a mail link, in whichever encoding; nor, where no `@` (as itself, a reference or `%40`) stands
// where an address may (MayShowAddress), is any address in it. The one place that decides what
// `RewritePage` skips.
bool NeedsNoTree(std::string_view file);

// The same result, reached without skipping any tree: none where scans show it cannot matter,
// and no second parse where the link code is proven to leave the page alone. What the fuzz
// target compares `RewritePage` with.
PageRewrite RewritePageWithAllTrees(std::string_view bytes, const RewriteOptions& options);
