#include "site/walk/site_walk.h"

#include "site/files/temporary_names.h"
#include "site/walk/page_names.h"
#include "site/walk/walk_platform.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// By the last part of `path`, after its last separator or drive on either platform: a page's
// extension holds none of those, so the answer is the same on both.
bool IsPagePath(const std::string& path) {
    const std::size_t end = path.find_last_of("\\/:");
    return IsPageName(end == std::string::npos ? path : path.substr(end + 1));
}

// What a folder's entry at `realPath` is: as listed where the listing told which file it is,
// else as it resolves.
ResolvedPath Look(const FolderEntry& entry, const std::string& realPath) {
    if (!entry.id)
        return ResolvePath(realPath);
    ResolvedPath known;
    known.ok = true;
    known.realPath = realPath;
    known.folder = entry.kind == EntryKind::Folder;
    known.regular = entry.kind == EntryKind::Regular;
    known.id = *entry.id;
    return known;
}

struct Found {
    SitePage page;
    FileIdentity id;
};

// A folder to walk: its name as reported and its real path.
struct Folder {
    std::string path;
    std::string realPath;
};

class Walker {
public:
    Walker(LinkReach reach, HtmlFileList& list) : reach_(reach), list_(list) {}

    void AddRoot(const std::string& given) {
        ResolvedPath resolved = ResolvePath(given);
        if (!resolved.ok) {
            list_.problems.push_back({given, resolved.reason});
        } else if (resolved.regular && !IsPagePath(given)) {
            list_.notPages.push_back({given, notAPageReason});
        } else if (resolved.regular && reach_ == LinkReach::InsideGivenPaths &&
                   !IsPagePath(resolved.realPath)) {
            list_.notPages.push_back({given, linkToNotAPageReason});
        } else if (resolved.folder || resolved.regular) {
            realRoots_.push_back(resolved.realPath);
            roots_.push_back({given, std::move(resolved)});
        } else {
            list_.problems.push_back({given, "not a file or folder"});
        }
    }

    // Lists the roots in the order given; the roots must all be known first, since a link
    // is followed for writing only when it leads inside one of them.
    void Walk() {
        for (const Root& root : roots_) {
            if (!root.resolved.folder) {
                Keep({{root.path, root.resolved.realPath}, root.resolved.id});
                continue;
            }
            if (!seenFolders_.insert(root.resolved.id).second)
                continue;
            std::vector<Found> direct, linked;
            std::vector<Folder> links;
            WalkFolder({root.path, root.resolved.realPath}, direct, links, linked);
            // A linked folder may hold further links: follow them until none is new.
            for (std::size_t i = 0; i < links.size(); ++i) {
                const Folder next = links[i]; // a copy: the walk adds to `links`
                WalkFolder(next, linked, links, linked);
            }
            if (direct.empty() && linked.empty())
                list_.withoutPages.push_back(root.path);
            for (std::vector<Found>* part : {&direct, &linked}) {
                std::sort(part->begin(), part->end(), [](const Found& a, const Found& b) {
                    return PathLess(a.page.path, b.page.path);
                });
                for (Found& found : *part)
                    Keep(std::move(found));
            }
        }
    }

private:
    struct Root {
        std::string path;
        ResolvedPath resolved;
    };

    void Keep(Found found) {
        if (seenFiles_.insert(found.id).second)
            list_.files.push_back(std::move(found.page));
    }

    bool InsideRoots(const std::string& real) const {
        return std::any_of(realRoots_.begin(), realRoots_.end(),
                           [&](const std::string& root) { return PathWithin(real, root); });
    }

    // Pages directly in `folder` go to `pages`, its real subfolders are walked at once, and
    // links to folders wait in `links` (their pages go to `linked`), so that every page
    // reachable without a link is listed under its own name.
    void WalkFolder(const Folder& folder, std::vector<Found>& pages, std::vector<Folder>& links,
                    std::vector<Found>& linked) {
        FolderListing listing = ListFolder(folder.realPath);
        if (!listing.ok) {
            list_.problems.push_back({folder.path, listing.reason});
            return;
        }
        std::sort(listing.entries.begin(), listing.entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
        for (const FolderEntry& entry : listing.entries) {
            const Folder below{JoinName(folder.path, entry.name),
                               JoinName(folder.realPath, entry.name)};
            if (entry.kind == EntryKind::Unreadable) {
                list_.problems.push_back({below.path, entry.reason});
            } else if (entry.kind == EntryKind::Link) {
                FollowLink(below, entry.name, links, linked);
            } else if (entry.kind == EntryKind::Folder) {
                const ResolvedPath resolved = Look(entry, below.realPath);
                if (!resolved.ok)
                    list_.problems.push_back({below.path, resolved.reason});
                else if (seenFolders_.insert(resolved.id).second)
                    WalkFolder(below, pages, links, linked);
            } else if (IsTemporaryName(entry.name)) {
                if (entry.kind == EntryKind::Regular)
                    list_.leftovers.push_back({below.path, below.realPath});
            } else if (IsPageName(entry.name)) {
                const ResolvedPath resolved = Look(entry, below.realPath);
                if (!resolved.ok)
                    list_.problems.push_back({below.path, resolved.reason});
                else if (resolved.regular)
                    pages.push_back({{below.path, resolved.realPath}, resolved.id});
                else
                    list_.problems.push_back({below.path, "not a regular file"});
            }
        }
    }

    void FollowLink(const Folder& link, const std::string& name, std::vector<Folder>& links,
                    std::vector<Found>& linked) {
        const ResolvedPath resolved = ResolvePath(link.realPath);
        if (!resolved.ok) {
            // A dangling link named as a page is a page a server fails to serve.
            if (IsPageName(name))
                list_.problems.push_back({link.path, resolved.reason});
            return;
        }
        if (!resolved.folder && !IsPageName(name))
            return;
        if (reach_ == LinkReach::InsideGivenPaths && !InsideRoots(resolved.realPath)) {
            list_.leftAlone.push_back({link.path, resolved.folder
                                                      ? "link to a folder outside the given paths"
                                                      : "link to a file outside the given paths"});
        } else if (reach_ == LinkReach::InsideGivenPaths && !resolved.folder &&
                   !IsPagePath(resolved.realPath)) {
            list_.leftAlone.push_back({link.path, linkToNotAPageReason});
        } else if (resolved.folder) {
            if (seenFolders_.insert(resolved.id).second)
                links.push_back({link.path, resolved.realPath});
        } else if (resolved.regular) {
            linked.push_back({{link.path, resolved.realPath}, resolved.id});
        } else {
            list_.problems.push_back({link.path, "not a regular file"});
        }
    }

    LinkReach reach_;
    HtmlFileList& list_;
    std::vector<std::string> realRoots_;
    std::vector<Root> roots_;
    std::set<FileIdentity> seenFolders_, seenFiles_;
};

} // namespace

HtmlFileList ListHtmlFiles(const std::vector<std::string>& paths, LinkReach reach) {
    HtmlFileList list;
    Walker walker(reach, list);
    for (const std::string& path : paths)
        walker.AddRoot(path);
    walker.Walk();
    return list;
}
