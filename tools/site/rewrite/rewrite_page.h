// One page's rewrite: every mailto anchor becomes link code of the chosen style, spliced where
// the anchor stood, and every address in the page's text an element of it that shows the same
// text once its script ran; every other byte stays.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PageTree;

enum class LinkStyle { Classic, Modern };

struct RewriteOptions {
    LinkStyle style = LinkStyle::Classic;
    std::string fakeAddress = "harvest.me@spamtrap.invalid"; // a reserved domain: nobody's
};

// A mailto anchor that was not rewritten, and why.
struct LeftAlone {
    unsigned line = 0;
    std::string reason;
};

// An address that stays where a visitor or a harvester reads it, and why: one in the page's text
// or attributes that no element can take the place of, or one whose element would change the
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
    std::vector<LeftVisible> leftVisible;
    std::string unreadable;      // why the page as a whole was left alone; empty when it was not
    unsigned unreadableLine = 0; // where in the page the reason stands; 0: nowhere in particular
};

PageRewrite RewritePage(std::string_view bytes, const RewriteOptions& options);

// The same result, reached without skipping any tree: none where scans show it cannot matter,
// and no second parse where the link code is proven to leave the page alone. What the fuzz
// target compares `RewritePage` with.
PageRewrite RewritePageWithAllTrees(std::string_view bytes, const RewriteOptions& options);
