// The walk the two site commands share: the pages under the given paths, one at a time, with
// what could not be read or was left alone reported on the way.
#pragma once

#include "site_walk.h"

#include <functional>
#include <string>
#include <vector>

// Walks `paths` for pages, following links as far as `reach` allows, and calls `work` on each
// with a progress line for long runs. Paths that cannot be read are reported on standard error
// ("cannot read PATH: REASON"), links not followed on standard output ("PATH: left alone:
// REASON"). False when a path could not be read or `work` failed.
bool ForEachPage(const std::vector<std::string>& paths, LinkReach reach,
                 const std::function<bool(const SitePage&)>& work);
