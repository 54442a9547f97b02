// What a harvester still reads in a page after its rewrite: every address check finds there
// without rendering, but for decoys, public addresses and what the author keeps as written.
#pragma once

#include "site/rewrite/rewrite_page.h"

#include <memory>
#include <string_view>

// Adds to `page.leftVisible` each address check would find in `after` (the page's bytes once
// rewritten, or as they are where nothing changes) that the rewrite has not reported on its
// line already (left alone, left visible, the page left whole), with the reason; by line.
// `read`, where not null, is `after` as RewritePage read it, which serves in place of a reading.
void ReportVisibleAddresses(std::string_view after, const RewriteOptions& options,
                            PageRewrite& page, std::shared_ptr<ParsedPage> read = nullptr);
