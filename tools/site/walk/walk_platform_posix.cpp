#include "site/walk/walk_platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

ResolvedPath ResolvePath(const std::string& path) {
    ResolvedPath result;
    char* real = ::realpath(path.c_str(), nullptr);
    struct stat info {};
    if (real == nullptr || ::stat(real, &info) != 0) {
        result.reason = std::strerror(errno);
        std::free(real);
        return result;
    }
    result.realPath = real;
    std::free(real);
    result.ok = true;
    result.folder = S_ISDIR(info.st_mode);
    result.regular = S_ISREG(info.st_mode);
    result.id = IdentityOf(info);
    return result;
}

FolderListing ListFolder(const std::string& realPath) {
    FolderListing listing;
    DIR* directory = ::opendir(realPath.c_str());
    if (directory == nullptr) {
        listing.reason = std::strerror(errno);
        return listing;
    }
    errno = 0;
    while (const dirent* found = ::readdir(directory)) {
        const std::string name = found->d_name;
        if (name != "." && name != "..")
            listing.entries.push_back({name, EntryKind::Other, std::nullopt, {}});
    }
    const int error = errno;
    ::closedir(directory);
    if (error != 0) {
        listing.reason = std::strerror(error);
        listing.entries.clear();
        return listing;
    }
    // The entry's own status, which also tells which file it is: the walk needs no more.
    for (FolderEntry& entry : listing.entries) {
        struct stat info {};
        if (::lstat(JoinName(realPath, entry.name).c_str(), &info) != 0) {
            entry.kind = EntryKind::Unreadable;
            entry.reason = std::strerror(errno);
            continue;
        }
        entry.kind = S_ISLNK(info.st_mode)   ? EntryKind::Link
                     : S_ISDIR(info.st_mode) ? EntryKind::Folder
                     : S_ISREG(info.st_mode) ? EntryKind::Regular
                                             : EntryKind::Other;
        entry.id = IdentityOf(info);
    }
    listing.ok = true;
    return listing;
}

std::string JoinName(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

bool BackslashSeparates() {
    return false;
}

bool PathLess(const std::string& a, const std::string& b) {
    return fs::path(a) < fs::path(b);
}

bool PathWithin(const std::string& real, const std::string& root) {
    return real == root || root == "/" ||
           (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
            real[root.size()] == '/');
}
