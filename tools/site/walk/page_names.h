// Which files are pages: what a web server serves as HTML by its name.
#pragma once

#include <string_view>

// A file name (no folder) that ends in `.html` or `.htm`, in any letter case; the name may be
// that ending alone (`.html`, which documentation sets link to like any page).
bool IsPageName(std::string_view fileName);

// How a page named as one is told it is not.
constexpr const char* notAPageReason = "not a page (.html or .htm)";
constexpr const char* linkToNotAPageReason = "link to a file that is not a page (.html or .htm)";
