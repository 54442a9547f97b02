#include "site/walk/site_walk.h"

#include "site/walk/page_names.h"
#include "site/files/temporary_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

using FileId = std::pair<dev_t, ino_t>;

FileId IdOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

// By the last part of `path`.
bool IsPagePath(const std::string& path) {
    return IsPageName(fs::path(path).filename().string());
}

// The path with every link resolved; empty with errno set when it cannot be.
std::string RealPathOf(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return {};
    std::string result(real);
    std::free(real);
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

class Walker {
public:
    Walker(LinkReach reach, HtmlFileList& list) : reach_(reach), list_(list) {}

    void AddRoot(const std::string& given) {
        const std::string real = RealPathOf(given);
        struct stat info {};
        if (real.empty() || ::stat(real.c_str(), &info) != 0) {
            list_.problems.push_back({given, std::strerror(errno)});
        } else if (S_ISREG(info.st_mode) && !IsPagePath(given)) {
            list_.notPages.push_back({given, notAPageReason});
        } else if (S_ISREG(info.st_mode) && reach_ == LinkReach::InsideGivenPaths &&
                   !IsPagePath(real)) {
            list_.notPages.push_back({given, linkToNotAPageReason});
        } else if (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) {
            realRoots_.push_back(real);
            roots_.push_back({given, real, info});
        } else {
            list_.problems.push_back({given, "not a file or folder"});
        }
    }

    // Lists the roots in the order given; the roots must all be known first, since a link
    // is followed for writing only when it leads inside one of them.
    void Walk() {
        for (const Root& root : roots_) {
            if (!S_ISDIR(root.info.st_mode)) {
                Keep({{root.path, root.realPath}, IdOf(root.info)});
                continue;
            }
            if (!seenFolders_.insert(IdOf(root.info)).second)
                continue;
            std::vector<Found> direct, linked;
            std::vector<Folder> links;
            WalkFolder({root.path, root.realPath}, direct, links, linked);
            // A linked folder may hold further links: follow them until none is new.
            for (std::size_t i = 0; i < links.size(); ++i) {
                const Folder next = links[i]; // a copy: the walk adds to `links`
                WalkFolder(next, linked, links, linked);
            }
            for (std::vector<Found>* part : {&direct, &linked}) {
                std::sort(part->begin(), part->end(), [](const Found& a, const Found& b) {
                    return fs::path(a.page.path) < fs::path(b.page.path);
                });
                for (Found& found : *part)
                    Keep(std::move(found));
            }
        }
    }

private:
    struct Root {
        std::string path;
        std::string realPath;
        struct stat info;
    };

    void Keep(Found found) {
        if (seenFiles_.insert(found.id).second)
            list_.files.push_back(std::move(found.page));
    }

    bool InsideRoots(const std::string& real) const {
        return std::any_of(realRoots_.begin(), realRoots_.end(), [&](const std::string& root) {
            return real == root || root == "/" ||
                   (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                    real[root.size()] == '/');
        });
    }

    // Pages directly in `folder` go to `pages`, its real subfolders are walked at once, and
    // links to folders wait in `links` (their pages go to `linked`), so that every page
    // reachable without a link is listed under its own name.
    void WalkFolder(const Folder& folder, std::vector<Found>& pages, std::vector<Folder>& links,
                    std::vector<Found>& linked) {
        std::vector<std::string> names;
        if (!ReadNames(folder, names))
            return;
        for (const std::string& name : names) {
            const Folder entry{(fs::path(folder.path) / name).string(),
                               (fs::path(folder.realPath) / name).string()};
            struct stat info {};
            if (::lstat(entry.realPath.c_str(), &info) != 0) {
                list_.problems.push_back({entry.path, std::strerror(errno)});
            } else if (S_ISLNK(info.st_mode)) {
                FollowLink(entry, links, linked);
            } else if (S_ISDIR(info.st_mode)) {
                if (seenFolders_.insert(IdOf(info)).second)
                    WalkFolder(entry, pages, links, linked);
            } else if (IsTemporaryName(name)) {
                if (S_ISREG(info.st_mode))
                    list_.leftovers.push_back({entry.path, entry.realPath});
            } else if (IsPageName(name)) {
                if (S_ISREG(info.st_mode))
                    pages.push_back({{entry.path, entry.realPath}, IdOf(info)});
                else
                    list_.problems.push_back({entry.path, "not a regular file"});
            }
        }
    }

    void FollowLink(const Folder& link, std::vector<Folder>& links, std::vector<Found>& linked) {
        const std::string real = RealPathOf(link.realPath);
        struct stat info {};
        if (real.empty() || ::stat(real.c_str(), &info) != 0) {
            // A dangling link named as a page is a page a server fails to serve.
            if (IsPagePath(link.path))
                list_.problems.push_back({link.path, std::strerror(errno)});
            return;
        }
        const bool folder = S_ISDIR(info.st_mode);
        if (!folder && !IsPagePath(link.path))
            return;
        if (reach_ == LinkReach::InsideGivenPaths && !InsideRoots(real)) {
            list_.leftAlone.push_back({link.path, folder
                                                      ? "link to a folder outside the given paths"
                                                      : "link to a file outside the given paths"});
        } else if (reach_ == LinkReach::InsideGivenPaths && !folder && !IsPagePath(real)) {
            list_.leftAlone.push_back({link.path, linkToNotAPageReason});
        } else if (folder) {
            if (seenFolders_.insert(IdOf(info)).second)
                links.push_back({link.path, real});
        } else if (S_ISREG(info.st_mode)) {
            linked.push_back({{link.path, real}, IdOf(info)});
        } else {
            list_.problems.push_back({link.path, "not a regular file"});
        }
    }

    bool ReadNames(const Folder& folder, std::vector<std::string>& names) {
        DIR* directory = ::opendir(folder.realPath.c_str());
        if (directory == nullptr) {
            list_.problems.push_back({folder.path, std::strerror(errno)});
            return false;
        }
        errno = 0;
        while (const dirent* entry = ::readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        const int error = errno;
        ::closedir(directory);
        if (error != 0) {
            list_.problems.push_back({folder.path, std::strerror(error)});
            return false;
        }
        std::sort(names.begin(), names.end());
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
