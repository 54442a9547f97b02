// The lines an author keeps as written: from each `<!-- mirevox: off -->` comment's line through
// its `<!-- mirevox: on -->` comment's. What check finds there is public, and rewrite leaves it.
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class PageTree;

using KeptLines = std::vector<std::pair<unsigned, unsigned>>; // first and last line, from 1

// The kept lines of the page's text (UTF-8); `tree`, a PageTree of it, is built when it is needed
// and null. `whole`: the page may be parsed (it is within the parser's bounds).
KeptLines ReadKeptLines(std::string_view text, std::shared_ptr<const PageTree>& tree, bool whole);

bool IsKept(const KeptLines& kept, unsigned line);
