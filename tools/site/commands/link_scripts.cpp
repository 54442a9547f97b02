/*
 * Keeps one root for each PATH and matches a page to its root by comparing the text of their
 * paths. Prepare fills the roots before any page is worked on; UrlFor, WriteFor and Needed look
 * them up, and Report reads what they recorded. SetUrl has to come before Prepare: with a URL set
 * no roots are made, so nothing is written or reported.
 */
#include "site/commands/link_scripts.h"

#include "messages.h"
#include "site/commands/site_report.h"
#include "site/files/site_files.h"

#include "linkcode/modern.h"
#include "linkcode/text_checks.h"
#include "text/terminal_escape.h"

#include <algorithm>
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

// Pages are matched against `given`, while `realFolder` tells whether two PATHs lead to the same
// folder.
struct LinkScripts::Root {
    std::string given;
    bool givenIsPage = false;
    std::string shown;      // the script's path as reported
    std::string realFolder; // where it is written
    bool there = false;     // this version's script is there already
    bool needed = false;
    bool written = false; // by this run
    std::string failure;  // why it could not be written
};

LinkScripts::LinkScripts() = default;
LinkScripts::~LinkScripts() = default;

std::string LinkScripts::SetUrl(const std::string& url) {
    const std::string scheme = LinkScheme(url);
    // The cast keeps bytes from 0x80 up from counting as controls where char is signed.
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
        // For "site/a.html" the folder is "site"; for "a.html" it is empty, so the script is shown
        // by its bare name and looked for in ".".
        fs::path folder = root->givenIsPage ? fs::path(path).parent_path() : fs::path(path);
        std::string shownFolder = folder.string();
        // The size check keeps a lone "/" as it is, while "site//" becomes "site".
        while (shownFolder.size() > 1 && IsSeparator(shownFolder.back()))
            shownFolder.pop_back();
        root->shown = shownFolder.empty() || IsSeparator(shownFolder.back())
                          ? shownFolder + scriptName
                          : shownFolder + "/" + scriptName;
        if (folder.empty())
            folder = ".";
        root->realFolder = fs::weakly_canonical(fs::absolute(folder, error), error).string();
        const fs::path script = fs::path(root->realFolder) / scriptName;
        // symlink_status does not follow a link, so one that points nowhere is still seen as a
        // link and not as a free name.
        const fs::file_type type = fs::symlink_status(script, error).type();
        if (type == fs::file_type::symlink) {
            Complain("cannot write " + PrintablePath(root->shown) +
                     ": a link of that name is there (left as it is; remove it, or name the "
                     "script the site serves with --script-url=URL)");
            // The loop goes on after a failure, so that one run names every PATH with a problem.
            fine = false;
        } else if (type != fs::file_type::not_found) {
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

LinkScripts::Root* LinkScripts::RootOf(const std::string& pagePath) const {
    Root* best = nullptr;
    for (const auto& root : roots_) {
        const std::string& given = root->given;
        // The byte after the prefix must be a separator unless `given` ends in one: "site" takes
        // "site/a.html" but not "site2/a.html".
        const bool below = pagePath == given ||
                           (pagePath.compare(0, given.size(), given) == 0 &&
                            (IsSeparator(given.back()) || IsSeparator(pagePath[given.size()])));
        // Where PATHs lie inside each other the longest wins, so a page under "site/docs" uses
        // that folder's script and not the one in "site".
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
    // With "site" given, "site/a/b.html" has one separator left after the leading one is skipped,
    // which gives "../mirevox-link.js". A doubled slash counts once. A page given by itself has
    // the script beside it, so the bare name is enough.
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

bool LinkScripts::WriteFor(const std::string& pagePath, std::string& reason) const {
    Root* root = RootOf(pagePath);
    if (!url_.empty() || !root)
        return true;
    // Held during the write, so that other workers whose pages need the script wait until it is
    // there. A failure is remembered: the write is tried and complained about once for the root,
    // and its later pages only get the reason.
    std::lock_guard<std::mutex> lock(writing_);
    if (!root->there && root->failure.empty()) {
        if (WriteNewFile(root->realFolder, scriptName, std::string(ModernLinkScript()),
                         root->failure)) {
            root->written = true;
            // Only this root counts as written; the others sharing its folder are marked as there,
            // so they neither write nor report it again.
            for (const auto& other : roots_) // once, where PATHs share a folder
                if (other->realFolder == root->realFolder)
                    other->there = true;
        } else {
            Complain("cannot write " + PrintablePath(root->shown) + ": " + root->failure);
        }
    }
    if (root->there)
        return true;
    reason = "the link script " + PrintablePath(root->shown) + " could not be written";
    return false;
}

void LinkScripts::Needed(const std::string& pagePath) {
    if (Root* root = RootOf(pagePath))
        root->needed = true;
}

void LinkScripts::Report(bool dryRun, SiteReport& report) const {
    std::vector<std::string> said; // each folder once
    for (const auto& root : roots_) {
        // A dry run writes nothing, so it goes by the pages that got the tag. Roots sharing a
        // folder may then each be needed, which is why `said` compares real folders.
        const bool toSay = dryRun ? root->needed && !root->there : root->written;
        if (!toSay || std::find(said.begin(), said.end(), root->realFolder) != said.end())
            continue;
        said.push_back(root->realFolder);
        report.Note(NoteAbout(root->shown, NoteKind::Script, NoteSubject::Path, 0, ""));
    }
}
