#include "site/commands/link_scripts.h"

#include "messages.h"
#include "output.h"
#include "site/files/site_files.h"

#include "linkcode/modern.h"
#include "linkcode/text_checks.h"
#include "text/terminal_escape.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* scriptName = "mirevox-link.js";

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

} // namespace

struct LinkScripts::Root {
    std::string given;
    bool givenIsPage = false;
    std::string shown;      // the script's path as reported
    std::string realFolder; // where it is written
    bool there = false;     // this version's script is there already
    bool needed = false;
};

LinkScripts::LinkScripts() = default;
LinkScripts::~LinkScripts() = default;

std::string LinkScripts::SetUrl(const std::string& url) {
    const std::string scheme = LinkScheme(url);
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>')
            return "--script-url=" + url + ": blanks, controls, quotes and angle brackets " +
                   "are not taken; percent-encode them";
    if (!scheme.empty() && scheme != "http" && scheme != "https")
        return "--script-url=" + url + ": only a URL relative to the pages, http: or https:";
    url_ = url;
    return {};
}

bool LinkScripts::Prepare(const std::vector<std::string>& paths) {
    if (!url_.empty())
        return true;
    bool fine = true;
    for (const std::string& path : paths) {
        auto root = std::make_unique<Root>();
        root->given = path;
        std::error_code error;
        root->givenIsPage = !fs::is_directory(path, error);
        fs::path folder = root->givenIsPage ? fs::path(path).parent_path() : fs::path(path);
        std::string shownFolder = folder.string();
        while (shownFolder.size() > 1 && IsSeparator(shownFolder.back()))
            shownFolder.pop_back();
        root->shown = shownFolder.empty() || IsSeparator(shownFolder.back())
                          ? shownFolder + scriptName
                          : shownFolder + "/" + scriptName;
        if (folder.empty())
            folder = ".";
        root->realFolder = fs::weakly_canonical(fs::absolute(folder, error), error).string();
        const fs::path script = fs::path(root->realFolder) / scriptName;
        if (fs::symlink_status(script, error).type() != fs::file_type::not_found) {
            std::string bytes;
            std::string reason;
            if (!ReadWholeFile(script.string(), bytes, reason)) {
                Complain("cannot write " + PrintablePath(root->shown) + ": " + reason);
                fine = false;
            } else if (bytes != ModernLinkScript()) {
                Complain("cannot write " + PrintablePath(root->shown) +
                         ": a file of that name with other content is there (left as it is; "
                         "remove it, or name the script the site serves with --script-url=URL)");
                fine = false;
            } else {
                root->there = true;
            }
        }
        roots_.push_back(std::move(root));
    }
    return fine;
}

const LinkScripts::Root* LinkScripts::RootOf(const std::string& pagePath) const {
    const Root* best = nullptr;
    for (const auto& root : roots_) {
        const std::string& given = root->given;
        const bool below = pagePath == given ||
                           (pagePath.compare(0, given.size(), given) == 0 &&
                            (IsSeparator(given.back()) || IsSeparator(pagePath[given.size()])));
        if (below && (!best || given.size() > best->given.size()))
            best = root.get();
    }
    return best;
}

std::string LinkScripts::UrlFor(const std::string& pagePath) const {
    if (!url_.empty())
        return url_;
    const Root* root = RootOf(pagePath);
    if (!root)
        return scriptName;
    std::string url;
    if (!root->givenIsPage) {
        std::size_t at = root->given.size();
        while (at < pagePath.size() && IsSeparator(pagePath[at]))
            ++at;
        for (; at < pagePath.size(); ++at)
            if (IsSeparator(pagePath[at]) && !IsSeparator(pagePath[at - 1]))
                url += "../";
    }
    return url + scriptName;
}

void LinkScripts::Needed(const std::string& pagePath) {
    if (Root* root = const_cast<Root*>(RootOf(pagePath)))
        root->needed = true;
}

bool LinkScripts::Write(bool dryRun) {
    bool fine = true;
    for (const auto& root : roots_) {
        if (!root->needed || root->there)
            continue;
        for (const auto& other : roots_) // once, where PATHs share a folder
            if (other->realFolder == root->realFolder)
                other->there = true;
        const std::string shown = PrintablePath(root->shown);
        if (dryRun) {
            PrintOut("%s: the link script would be written\n", shown.c_str());
            continue;
        }
        std::string reason;
        if (WriteNewFile(root->realFolder, scriptName, std::string(ModernLinkScript()), reason)) {
            PrintOut("%s: the link script written\n", shown.c_str());
        } else {
            Complain("cannot write " + shown + ": " + reason);
            fine = false;
        }
    }
    return fine;
}
