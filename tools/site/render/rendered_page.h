// Pages as a browser leaves them after their scripts ran, with no user action: Debian's
// chromium, headless and sandboxed, one browser for many pages, each page fetched over HTTP
// from a local server whose root is the folder being checked.
#pragma once

#include "site/render/headless_browser.h"
#include "site/render/local_site_server.h"
#include "site/render/render_platform.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct RenderedPage {
    bool rendered = false;
    bool timedOut = false;
    std::string reason;       // when not rendered
    std::string dom;          // the serialised DOM
    std::string redirectedTo; // the URL the page sent the browser on to, if it did
};

class PageRenderer {
public:
    // `sitePaths` are the paths given to check: a page under one of them that is a folder is
    // served with that folder as the site's root, any other page with its own folder as root.
    // `warn` tells the user what rendering goes without (the browser's sandbox).
    PageRenderer(std::string browser, std::vector<std::string> sitePaths,
                 std::chrono::seconds timeout, std::function<void(const std::string&)> warn);

    // Makes the private profile folder and starts the server; false with `reason` set.
    bool Start(std::string& reason);
    // Renders the page at `path` (as listed under one of the site paths) within the timeout.
    RenderedPage Render(const std::string& path);

private:
    bool StartBrowser(std::string& reason);

    std::string program_;
    std::vector<std::string> sitePaths_;
    std::chrono::seconds timeout_;
    std::function<void(const std::string&)> warn_;
    SandboxUser user_;
    bool sandbox_ = true;
    PrivateFolder profile_;
    LocalSiteServer server_;
    HeadlessBrowser browser_; // declared last, so it goes before the server and the profile
};
