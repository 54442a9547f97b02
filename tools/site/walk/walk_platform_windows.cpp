#include "site/walk/walk_platform.h"

#include "site/files/wide_paths.h"
#include "text/ascii.h"

#include <algorithm>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A symbolic link or a junction: what the walk follows as a link. Other reparse points (files
// kept in the cloud, deduplicated ones) are the files or folders they stand for.
bool IsLink(const WIN32_FIND_DATAW& found) {
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
            found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

// The listing does not tell which file an entry is: the walk resolves the folders and pages
// it takes, which also tells whether a reparse point stands for a regular file.
EntryKind KindOf(const WIN32_FIND_DATAW& found) {
    if (IsLink(found))
        return EntryKind::Link;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EntryKind::Folder;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return EntryKind::Other;
    return EntryKind::Regular;
}

} // namespace

ResolvedPath ResolvePath(const std::string& path) {
    ResolvedPath result;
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

FolderListing ListFolder(const std::string& realPath) {
    FolderListing listing;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = WidePath(realPath) + L"\\*";
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        listing.reason = SystemReason();
        return listing;
    }
    DWORD error = ERROR_SUCCESS;
    while (error == ERROR_SUCCESS) {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            listing.entries.push_back({Utf8Of(name), KindOf(found), std::nullopt, {}});
        if (!FindNextFileW(search, &found))
            error = GetLastError();
    }
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        listing.reason = SystemReason(error);
        listing.entries.clear();
        return listing;
    }
    listing.ok = true;
    return listing;
}

// With a backslash, unless the folder as given already ends in a separator (or a drive, "C:").
std::string JoinName(const std::string& folder, const std::string& name) {
    if (folder.empty() || IsSeparator(folder.back()) || folder.back() == ':')
        return folder + name;
    return folder + "\\" + name;
}

bool BackslashSeparates() {
    return true;
}

// A separator sorts first, as a path's parts end there.
bool PathLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const int rankX = IsSeparator(x) ? -1 : static_cast<unsigned char>(x);
        const int rankY = IsSeparator(y) ? -1 : static_cast<unsigned char>(y);
        return rankX < rankY;
    });
}

// Letter case aside, as NTFS compares names; a real path has backslashes only.
bool PathWithin(const std::string& real, const std::string& root) {
    const std::string lower = Lowercase(real);
    const std::string folder = Lowercase(root);
    return lower == folder ||
           (lower.size() > folder.size() && lower.compare(0, folder.size(), folder) == 0 &&
            (IsSeparator(folder.back()) || lower[folder.size()] == '\\'));
}
