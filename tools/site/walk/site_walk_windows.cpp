#include "site/walk/site_walk.h"

#include "site/walk/page_names.h"
#include "site/files/temporary_names.h"
#include "text/ascii.h"
#include "site/files/wide_paths.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

using FileId = std::pair<DWORD, std::uint64_t>; // volume, file index

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The name below a folder as Windows shows it: with a backslash, unless the folder as given
// already ends in a separator (or a drive, "C:").
std::string Below(const std::string& folder, const std::string& name) {
    if (folder.empty() || IsSeparator(folder.back()) || folder.back() == ':')
        return folder + name;
    return folder + "\\" + name;
}

// Path order part by part, as std::filesystem compares paths: a separator sorts first.
bool PathLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const int rankX = IsSeparator(x) ? -1 : static_cast<unsigned char>(x);
        const int rankY = IsSeparator(y) ? -1 : static_cast<unsigned char>(y);
        return rankX < rankY;
    });
}

// By the last part of `path`, after its last separator or drive.
bool IsPagePath(const std::string& path) {
    const std::size_t end = path.find_last_of("\\/:");
    return IsPageName(end == std::string::npos ? path : path.substr(end + 1));
}

// What a path resolves to, following every link and junction.
struct Resolved {
    bool ok = false;
    std::string reason;
    std::string realPath;
    bool folder = false;
    bool regular = false;
    FileId id;
};

Resolved Resolve(const std::string& path) {
    Resolved result;
    const OwnedHandle handle(CreateFileW(
        WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.Valid() || !GetFileInformationByHandle(handle.Get(), &info)) {
        result.reason = SystemReason();
        return result;
    }
    result.realPath = FinalPathOf(handle.Get());
    if (result.realPath.empty()) {
        result.reason = SystemReason();
        return result;
    }
    result.ok = true;
    result.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    result.regular = !result.folder && GetFileType(handle.Get()) == FILE_TYPE_DISK;
    result.id = {info.dwVolumeSerialNumber,
                 (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return result;
}

struct Found {
    SitePage page;
    FileId id;
};

// A folder to walk: its name as reported and its real path.
struct Folder {
    std::string path;
    std::string realPath;
};

// One entry of a folder as listed, without following it.
struct Entry {
    std::string name;
    DWORD attributes;
    DWORD reparseTag;
};

bool IsLink(const Entry& entry) {
    return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (entry.reparseTag == IO_REPARSE_TAG_SYMLINK ||
            entry.reparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

class Walker {
public:
    Walker(LinkReach reach, HtmlFileList& list) : reach_(reach), list_(list) {}

    void AddRoot(const std::string& given) {
        Resolved resolved = Resolve(given);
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
        Resolved resolved;
    };

    void Keep(Found found) {
        if (seenFiles_.insert(found.id).second)
            list_.files.push_back(std::move(found.page));
    }

    // Letter case aside, as NTFS compares names.
    bool InsideRoots(const std::string& real) const {
        const std::string lower = Lowercase(real);
        return std::any_of(realRoots_.begin(), realRoots_.end(), [&](const std::string& given) {
            const std::string root = Lowercase(given);
            return lower == root ||
                   (lower.size() > root.size() && lower.compare(0, root.size(), root) == 0 &&
                    (IsSeparator(root.back()) || lower[root.size()] == '\\'));
        });
    }

    // Pages directly in `folder` go to `pages`, its real subfolders are walked at once, and
    // links to folders wait in `links` (their pages go to `linked`), so that every page
    // reachable without a link is listed under its own name.
    void WalkFolder(const Folder& folder, std::vector<Found>& pages, std::vector<Folder>& links,
                    std::vector<Found>& linked) {
        std::vector<Entry> entries;
        if (!ReadEntries(folder, entries))
            return;
        for (const Entry& entry : entries) {
            const Folder below{Below(folder.path, entry.name), Below(folder.realPath, entry.name)};
            if (IsLink(entry)) {
                FollowLink(below, entry.name, links, linked);
            } else if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                const Resolved resolved = Resolve(below.realPath);
                if (!resolved.ok)
                    list_.problems.push_back({below.path, resolved.reason});
                else if (seenFolders_.insert(resolved.id).second)
                    WalkFolder(below, pages, links, linked);
            } else if (IsTemporaryName(entry.name)) {
                if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                    list_.leftovers.push_back({below.path, below.realPath});
            } else if (IsPageName(entry.name)) {
                const Resolved resolved = Resolve(below.realPath);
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
        const Resolved resolved = Resolve(link.realPath);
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

    bool ReadEntries(const Folder& folder, std::vector<Entry>& entries) {
        WIN32_FIND_DATAW found{};
        const std::wstring pattern = WidePath(folder.realPath) + L"\\*";
        const HANDLE search =
            FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) {
            list_.problems.push_back({folder.path, SystemReason()});
            return false;
        }
        DWORD error = ERROR_SUCCESS;
        while (error == ERROR_SUCCESS) {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                entries.push_back({Utf8Of(name), found.dwFileAttributes, found.dwReserved0});
            if (!FindNextFileW(search, &found))
                error = GetLastError();
        }
        FindClose(search);
        if (error != ERROR_NO_MORE_FILES) {
            list_.problems.push_back({folder.path, SystemReason(error)});
            return false;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return true;
    }

    LinkReach reach_;
    HtmlFileList& list_;
    std::vector<std::string> realRoots_;
    std::vector<Root> roots_;
    std::set<FileId> seenFolders_, seenFiles_;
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
