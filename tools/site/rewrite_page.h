// One page's rewrite: every mailto anchor becomes link code of the chosen style, spliced where
// the anchor stood; every other byte stays.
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

struct PageRewrite {
    std::string content; // the new bytes; meaningful only when rewritten > 0
    std::size_t rewritten = 0;
    std::vector<LeftAlone> leftAlone;
    std::string unreadable;      // why the page as a whole was left alone; empty when it was not
    unsigned unreadableLine = 0; // where in the page the reason stands; 0: nowhere in particular
};

PageRewrite RewritePage(std::string_view bytes, const RewriteOptions& options);

// The same result, reached without skipping any tree: none where scans show it cannot matter,
// and no second parse where the link code is proven to leave the page alone. What the fuzz
// target compares `RewritePage` with.
PageRewrite RewritePageWithAllTrees(std::string_view bytes, const RewriteOptions& options);

// The page's text as UTF-8, as a browser reads it: decoded from the encoding a browser decides
// (a UTF-8 page's bytes as they are). Lines stay where they were, so findings in it name the
// file's lines.
struct PageText {
    std::shared_ptr<const void> owner; // the decoded text, for a page not read as UTF-8
    std::string_view text;             // in the page's bytes or in `owner`
    // The tree built to decide the encoding, a PageTree of `text`; null when none was needed.
    std::shared_ptr<const PageTree> tree;
    // Why no tree of the page may be built (a bound of the parser's work passed), and on which
    // line; empty when one may. The text is still given.
    std::string unparsed;
    unsigned unparsedLine = 0;
};

// False with the reason when this system cannot decode the page. What `text` holds stays valid
// while `bytes` is.
bool PageTextAsUtf8(std::string_view bytes, PageText& text, std::string& reason);
