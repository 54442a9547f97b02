// A page as a browser leaves it after its scripts ran, with no user action: Debian's chromium,
// headless, serialising the DOM.
#pragma once

#include <string>

// The path of the browser to use, empty when none is installed.
std::string FindBrowser();

// The serialised DOM of the page at `path` after it loaded; false with `reason` set when the
// browser could not give it.
bool RenderPage(const std::string& browser, const std::string& path, std::string& dom,
                std::string& reason);
