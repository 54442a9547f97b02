// The walk the two site commands share: the pages under the given paths, several at a time and
// reported in order, with what could not be read or was left alone reported on the way.
#pragma once

#include "site_walk.h"

#include <functional>
#include <string>
#include <vector>

// Walks `paths` for pages, following links as far as `reach` allows, and calls `work` on each
// with a progress line for long runs. Pages are worked on by `workers` threads at once (see
// WorkInOrder: `work` must be safe to call side by side), their output kept in order. Paths
// that cannot be read are reported on standard error ("cannot read PATH: REASON"), links not
// followed on standard output ("PATH: left alone: REASON"). False when a path could not be read
// or `work` failed.
bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach, unsigned workers,
                 const std::function<bool(const SitePage&)>& work);
