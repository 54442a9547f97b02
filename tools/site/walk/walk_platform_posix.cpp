#include "site/walk/walk_platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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
    if (error != 0) {
        ::closedir(directory);
        listing.reason = std::strerror(error);
        listing.entries.clear();
        return listing;
    }
    // The entry's own status, which also tells which file it is: the walk needs no more. Asked
    // of the open folder, so that the system need not look up the folder's path for each.
    for (FolderEntry& entry : listing.entries) {
        struct stat info {};
        if (::fstatat(::dirfd(directory), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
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
    ::closedir(directory);
    listing.ok = true;
    return listing;
}

// As std::filesystem appends a name (one without a `/`), without building a path for each.
std::string JoinName(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

bool BackslashSeparates() {
    return false;
}

namespace {

// Where the path's parts after its root begin: past every leading `/`.
std::size_t RelativeStart(const std::string& path) {
    const std::size_t start = path.find_first_not_of('/');
    return start == std::string::npos ? path.size() : start;
}

} // namespace

// As std::filesystem compares paths, without building them (the walk sorts thousands): a path
// without a root comes first, then the parts compare in turn, as the characters between runs of
// `/`, each run ranked below every character; a trailing `/` is a last, empty part.
bool PathLess(const std::string& a, const std::string& b) {
    const bool rootedA = !a.empty() && a.front() == '/';
    const bool rootedB = !b.empty() && b.front() == '/';
    if (rootedA != rootedB)
        return rootedB;
    std::size_t i = RelativeStart(a), j = RelativeStart(b);
    while (i < a.size() && j < b.size()) {
        const bool separatorA = a[i] == '/', separatorB = b[j] == '/';
        if (separatorA != separatorB)
            return separatorA;
        if (separatorA) {
            i = a.find_first_not_of('/', i);
            j = b.find_first_not_of('/', j);
            i = i == std::string::npos ? a.size() : i;
            j = j == std::string::npos ? b.size() : j;
            // A trailing `/` is an empty part: it ranks below any part that follows a run.
            if ((i == a.size()) != (j == b.size()))
                return i == a.size();
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    return i == a.size() && j < b.size();
}

bool PathWithin(const std::string& real, const std::string& root) {
    return real == root || root == "/" ||
           (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
            real[root.size()] == '/');
}
