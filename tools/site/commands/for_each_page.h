// The walk the two site commands share: the pages under the given paths, several at a time and
// reported in order, with what could not be read or was left alone reported on the way.
#pragma once

#include "command_line.h"
#include "site/commands/site_report.h"
#include "site/walk/site_walk.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// What is done with each page, numbered in the walk's order: `work` side by side on the
// workers, then on the calling thread `settle` for runs of finished pages and `released` for
// each page in order (see OrderedStages; `settle` and `released` may be empty). Before the
// pages, `leftover` is called on the calling thread for each temporary file an earlier run left
// in the folders walked (HtmlFileList::leftovers; may be empty).
struct PageStages {
    std::function<bool(std::size_t, const SitePage&)> work; // false: the page failed
    std::function<void(std::size_t, std::size_t)> settle;   // first, end
    std::function<bool(std::size_t)> released;              // false: the page failed after all
    std::size_t mostSettledAtOnce = 1;
    std::function<bool(const SitePage&)> leftover; // false: it is a failure
    // The files a page's work keeps open until the page is released, and those a worker opens
    // besides while it works on one. Fewer workers and shorter runs are taken than asked for
    // where the process may not open that many at once (DescriptorsToSpare).
    std::size_t descriptorsHeldPerPage = 0;
    std::size_t descriptorsPerWorker = 1;
    // As OrderedStages' mostOutputHeld and holding: not 0 where a page's work holds nothing but
    // what it prints once done, or (with `holding`) where only some pages hold more.
    std::size_t mostOutputHeld = 0;
    std::function<std::size_t()> holding{};
};

// The workers and the run length (`mostSettledAtOnce`) that, from those asked for, keep the
// files the stages hold open within `spare` descriptors: each pair given up is one not too few.
struct PagesAtOnce {
    unsigned workers;
    std::size_t mostSettledAtOnce;
};
PagesAtOnce FitToDescriptors(const PageStages& stages, unsigned workers, std::size_t spare);

// Walks `paths` for pages, following links as far as `reach` allows, and runs the stages on
// each, with a progress line for long runs where `progress` and standard error is a terminal.
// Pages are worked on by `workers` threads at once (see WorkInOrder: `work` must be safe to call
// side by side), their output kept in order. Paths that cannot be read, given folders that hold
// no page, given files that are not pages and links not followed go to `report`, and are
// counted in `summary` (unread, left alone). False when a path could not be read or holds no
// page, a given file is not a page, or a page failed.
bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach, unsigned workers,
                 const PageStages& stages, SiteReport& report, SiteSummary& summary, bool progress);

// The most pages --jobs lets the commands work on at once. Each worker holds its page, the
// page's tree and the output of the pages it is ahead by, so more workers than cores only add
// memory; this bound lets a larger machine use its cores without letting a slip of the keyboard
// start thousands of threads.
constexpr long maxJobs = 64;

// --jobs=N, which both commands take: N pages at once, from 1 to maxJobs, kept in `jobs`.
CommandOption JobsOption(long& jobs);
