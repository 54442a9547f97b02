/*
 * Keeps each page's write in a map from Add until Take; Commit, in between, replaces its prepared
 * content with the outcome.
 */
#include "site/commands/page_writes.h"

#include <vector>

void PageWrites::Add(std::size_t page, PageWrite write) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (write.prepared)
        ++prepared_;
    writes_.emplace(page, std::move(write));
}

void PageWrites::Commit(std::size_t first, std::size_t end) {
    // The workers only add other pages meanwhile, which moves none of these.
    std::vector<PageWrite*> prepared;
    {
        // Let go of before CommitPages, so that workers can go on adding pages during the flush.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto write = writes_.lower_bound(first); write != writes_.end() && write->first < end;
             ++write)
            if (write->second.prepared)
                prepared.push_back(&write->second);
    }
    std::vector<PreparedPage> pages;
    for (PageWrite* write : prepared)
        pages.push_back(std::move(write->prepared));
    const std::vector<std::string> reasons = CommitPages(std::move(pages));
    // Lowered only after the commit, because workers use this count to limit the files held open.
    prepared_ -= prepared.size(); // their files closed
    // Reasons are matched to pages by position; an empty one means written.
    for (std::size_t k = 0; k < prepared.size(); ++k)
        prepared[k]->whyNot = reasons[k];
}

std::optional<PageWrite> PageWrites::Take(std::size_t page) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto node = writes_.extract(page);
    if (node.empty())
        return std::nullopt;
    return std::move(node.mapped());
}
