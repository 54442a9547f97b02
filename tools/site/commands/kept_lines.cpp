/*
 * Turns the regions between off and on markers into line ranges, and pairs those with a page's
 * static findings. A tree built while looking for the markers is handed on to FindStatically.
 */
#include "site/commands/kept_lines.h"

#include "site/find/address_finders.h"
#include "site/html/gumbo_memory.h"
#include "site/html/page_markers.h"
#include "site/html/page_tree.h"
#include "site/html/parsed_page.h"

#include <algorithm>

KeptLines ReadKeptLines(std::string_view text, std::shared_ptr<const PageTree>& tree, bool whole) {
    KeptLines kept;
    if (!whole || !MayHoldOffRegion(text))
        return kept;
    if (!tree)
        tree = std::make_shared<const PageTree>(text);
    const std::vector<std::size_t> starts = LineStarts(text);
    // `end` lies one past the region, so its last byte gives the last line: a region ending in a
    // newline would otherwise keep the line after it too.
    for (const SourceRange& region : ReadPageMarkers(*tree).offRegions)
        kept.emplace_back(LineOf(starts, region.begin), LineOf(starts, region.end - 1));
    return kept;
}

bool IsKept(const KeptLines& kept, unsigned line) {
    return std::any_of(kept.begin(), kept.end(), [line](const auto& lines) {
        return lines.first <= line && line <= lines.second;
    });
}

StaticReading ReadAsCheckDoes(PageText& text) {
    StaticReading reading;
    std::shared_ptr<const PageTree> tree = std::move(text.tree);
    try {
        reading.kept = ReadKeptLines(text.text, tree, text.unparsed.empty());
        reading.found = FindStatically(text.text, std::move(tree), text.unparsed.empty());
    } catch (const ParseBudgetPassed& passed) {
        // With the reason stored in `unparsed`, another reading of this page skips the parser as
        // well.
        text.unparsed = passed.what();
        text.unparsedLine = 0;
        reading.found = FindStatically(text.text, nullptr, false);
    }
    return reading;
}
