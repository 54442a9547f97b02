// The script the modern links need, for rewrite: written as mirevox-link.js at the top of each
// PATH given (a folder; for a page given, its folder), or the one the site already serves
// (--script-url), and the URL each page's `<script src>` names it by.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SiteReport;

class LinkScripts {
public:
    LinkScripts();
    ~LinkScripts();

    // --script-url=URL: a URL relative to the pages or an http: or https: one; why it is wrong,
    // or an empty text.
    std::string SetUrl(const std::string& url);
    bool HasUrl() const { return !url_.empty(); }
    // Before the pages: where each PATH's script goes. False, said on standard error, when a
    // mirevox-link.js there holds other bytes than this version's script (it is not replaced)
    // or cannot be read.
    bool Prepare(const std::vector<std::string>& paths);
    // The URL of the script for the page reported as `pagePath`: --script-url's, or its PATH's
    // relative to the page (`../` for each folder between them), so that a site under a
    // sub-path or opened from files finds it too.
    std::string UrlFor(const std::string& pagePath) const;
    // Before a page reported as `pagePath` that needs the script is written: writes its PATH's
    // script unless it is there (once, from any worker), so that no page is put in place
    // without it. False with `reason` when it cannot be written: the page is not written.
    bool WriteFor(const std::string& pagePath, std::string& reason) const;
    // A page reported as `pagePath` got the tag: its PATH's script is needed (for a dry run).
    void Needed(const std::string& pagePath);
    // After the pages: notes which scripts were written, or with `dryRun` would be.
    void Report(bool dryRun, SiteReport& report) const;

private:
    struct Root;
    Root* RootOf(const std::string& pagePath) const;

    std::string url_;
    std::vector<std::unique_ptr<Root>> roots_;
    mutable std::mutex writing_;
};
