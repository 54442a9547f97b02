// The lines an author keeps as written: from each `<!-- mirevox: off -->` comment's line through
// its `<!-- mirevox: on -->` comment's. What check finds there is public, and rewrite leaves it.
#pragma once

#include "site/find/address_finders.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class PageTree;
struct PageText;

using KeptLines = std::vector<std::pair<unsigned, unsigned>>; // first and last line, from 1

// The kept lines of the page's text (UTF-8); `tree`, a PageTree of it, is built when it is needed
// and null. `whole`: the page may be parsed (it is within the parser's bounds).
KeptLines ReadKeptLines(std::string_view text, std::shared_ptr<const PageTree>& tree, bool whole);

bool IsKept(const KeptLines& kept, unsigned line);

// What check reads of a page without rendering: every finding (not merged) and the lines kept
// as written. A page the parser would take too long over is read from its bytes alone, which
// `text.unparsed` then says; its tree is let go of.
struct StaticReading {
    KeptLines kept;
    std::vector<FoundAddress> found;
};
StaticReading ReadAsCheckDoes(PageText& text);
