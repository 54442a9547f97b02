// The rewritten pages on their way from the workers that rewrote them to their report in page
// order: written to temporary files side by side, then put in place in runs that share one
// flush to disk.
#pragma once

#include "site/files/site_files.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// How many prepared pages are put in place at once, where the descriptors allow it. Each holds
// its temporary file and its folder open until then; a worker preparing one opens, besides
// those, the page (or, on an older kernel, the folders on its way one after another).
constexpr std::size_t mostPagesCommittedAtOnce = 64;
constexpr std::size_t descriptorsPerPreparedPage = 2;
constexpr std::size_t descriptorsWhilePreparing = 2;

// One rewritten page's write.
struct PageWrite {
    std::string path;      // as reported
    std::size_t links = 0; // rewritten in it
    PreparedPage prepared; // its new content beside it until committed (none on a dry run)
    std::string whyNot;    // why it is not written; empty when it is, or would be
    std::string addedTag;  // the script tag added to it, if one was
};

// The writes of the pages being worked on, by the page's number in the walk.
class PageWrites {
public:
    // From any worker.
    void Add(std::size_t page, PageWrite write);
    // On one thread, for the pages from `first` to before `end`: commits those prepared
    // (CommitPages), noting why any of them is not written.
    void Commit(std::size_t first, std::size_t end);
    // On that thread: the write of `page`, gone from here; none when the page has nothing to write.
    std::optional<PageWrite> Take(std::size_t page);
    // From any thread: how many pages are prepared and not yet committed, each holding its files.
    std::size_t Prepared() const { return prepared_; }

private:
    std::mutex mutex_;
    std::map<std::size_t, PageWrite> writes_;
    std::atomic<std::size_t> prepared_{0};
};
