// The script the modern links need, for rewrite: written as mirevox-link.js at the top of each
// PATH given (a folder; for a page given, its folder), or the one the site already serves
// (--script-url), and the URL each page's `<script src>` names it by.
#pragma once

#include <memory>
#include <string>
#include <vector>

class LinkScripts {
public:
    LinkScripts();
    ~LinkScripts();

    // --script-url=URL: a URL relative to the pages or an http: or https: one; why it is wrong,
    // or an empty text.
    std::string SetUrl(const std::string& url);
    // Before the pages: where each PATH's script goes. False, said on standard error, when a
    // mirevox-link.js there holds other bytes than this version's script (it is not replaced)
    // or cannot be read.
    bool Prepare(const std::vector<std::string>& paths);
    // The URL of the script for the page reported as `pagePath`: --script-url's, or its PATH's
    // relative to the page (`../` for each folder between them), so that a site under a
    // sub-path or opened from files finds it too.
    std::string UrlFor(const std::string& pagePath) const;
    // A page reported as `pagePath` got the tag: its PATH's script is to be written.
    void Needed(const std::string& pagePath);
    // After the pages: writes each script needed that is not there yet, and says so; false
    // when one could not be written (said on standard error).
    bool Write(bool dryRun);

private:
    struct Root;
    const Root* RootOf(const std::string& pagePath) const;

    std::string url_;
    std::vector<std::unique_ptr<Root>> roots_;
};
