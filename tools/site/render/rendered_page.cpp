#include "site/render/rendered_page.h"

#include "linkcode/mailto.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Chromium's first start on a busy machine takes seconds; a page's timeout is for the page.
constexpr std::chrono::seconds browserStartLimit(60);

// The folder served as the site's root for `page`, and the page's path under it.
std::pair<fs::path, fs::path> SiteRootOf(const std::vector<std::string>& sitePaths,
                                         const std::string& page) {
    const fs::path normal = fs::path(page).lexically_normal();
    for (const std::string& site : sitePaths) {
        std::error_code error;
        if (!fs::is_directory(site, error))
            continue;
        const fs::path relative = normal.lexically_relative(fs::path(site).lexically_normal());
        if (!relative.empty() && *relative.begin() != "..")
            return {site, relative};
    }
    const fs::path folder = normal.parent_path();
    return {folder.empty() ? fs::path(".") : folder, normal.filename()};
}

// The URL path of a file under the root: each byte a URL cannot hold percent-encoded.
std::string UrlPath(const fs::path& relative) {
    std::string url;
    for (const char character : "/" + relative.generic_string()) {
        const auto c = static_cast<unsigned char>(character);
        if (std::isalnum(c) || std::strchr("/-._~", character) != nullptr)
            url += character;
        else
            AppendPercentEncodedByte(url, c);
    }
    return url;
}

} // namespace

PageRenderer::PageRenderer(std::string browser, std::vector<std::string> sitePaths,
                           std::chrono::seconds timeout,
                           std::function<void(const std::string&)> warn)
    : program_(std::move(browser)), sitePaths_(std::move(sitePaths)), timeout_(timeout),
      warn_(std::move(warn)), user_(FindSandboxUser()) {}

bool PageRenderer::Start(std::string& reason) {
    if (!user_.available) {
        warn_("the browser runs without its sandbox: " + user_.why);
        sandbox_ = false;
    }
    // The profile first: it sets up the clean-up on signals before any thread starts.
    return profile_.Create(reason) && server_.Start(reason);
}

bool PageRenderer::StartBrowser(std::string& reason) {
    if (browser_.Start(program_, user_, sandbox_, profile_.Path(), server_.Origin(),
                       server_.Secret(), Clock::now() + browserStartLimit, reason))
        return true;
    if (!sandbox_)
        return false;
    // Where the system gives Chromium no sandbox (no user namespaces), it does not start with
    // one; the pages are still read, and the user is told.
    warn_("the browser runs without its sandbox: chromium did not start with it here (" + reason +
          ")");
    sandbox_ = false;
    return browser_.Start(program_, user_, sandbox_, profile_.Path(), server_.Origin(),
                          server_.Secret(), Clock::now() + browserStartLimit, reason);
}

RenderedPage PageRenderer::Render(const std::string& path) {
    RenderedPage page;
    if (!browser_.Running() && !StartBrowser(page.reason)) {
        page.reason = "the browser did not start: " + page.reason;
        return page;
    }
    const auto [root, relative] = SiteRootOf(sitePaths_, path);
    std::string file, body;
    if (!PublicFileFor(root.string(), UrlPath(relative), file, body)) {
        // Else the browser would render the server's "not found" and the page would seem clean.
        page.reason = "the local server gives only what anyone may read, and no dotfile";
        return page;
    }
    server_.SetRoot(root.string());
    const std::string origin = server_.Origin();
    const std::string url = origin + UrlPath(relative);
    std::string finalUrl;
    switch (browser_.Render(url, Clock::now() + timeout_, page.dom, finalUrl, page.reason)) {
    case HeadlessBrowser::Outcome::Rendered:
        page.rendered = true;
        if (finalUrl != url)
            page.redirectedTo =
                finalUrl.rfind(origin + "/", 0) == 0 ? finalUrl.substr(origin.size()) : finalUrl;
        break;
    case HeadlessBrowser::Outcome::TimedOut:
        page.timedOut = true;
        page.reason = "timed out after " + std::to_string(timeout_.count()) + " s";
        break;
    case HeadlessBrowser::Outcome::Failed:
        break;
    }
    return page;
}
