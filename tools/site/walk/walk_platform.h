// What the walk for a site's pages asks of the file system, the few calls in which the platforms
// differ; the walk's rules are shared (site_walk.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// Which file a path names: the same for every name of one file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
        return std::tie(a.volume, a.index) < std::tie(b.volume, b.index);
    }
};

// What a path resolves to, following every link (and junction).
struct ResolvedPath {
    bool ok = false;
    std::string reason;   // when not ok: the system's words, on one line
    std::string realPath; // absolute, every link resolved
    bool folder = false;
    bool regular = false;
    FileIdentity id;
};

ResolvedPath ResolvePath(const std::string& path);

// An entry of a folder as listed, not followed.
enum class EntryKind { Link, Folder, Regular, Other, Unreadable };

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::Other;
    // Where the listing tells it at no extra cost; then `kind` is final. Without it a folder
    // or a page is resolved, which decides what it is.
    std::optional<FileIdentity> id;
    std::string reason; // Unreadable: why
};

struct FolderListing {
    bool ok = false;
    std::string reason;               // when not ok
    std::vector<FolderEntry> entries; // in no particular order
};

// The entries of the folder at `realPath`, without "." and "..".
FolderListing ListFolder(const std::string& realPath);

// The path of `name` in `folder`, as the platform writes it.
std::string JoinName(const std::string& folder, const std::string& name);

// The order in which paths are listed: part by part, as std::filesystem compares them.
bool PathLess(const std::string& a, const std::string& b);

// Whether the real path `real` is the real path `root` or lies below it, as the platform
// compares names.
bool PathWithin(const std::string& real, const std::string& root);

// Whether a backslash separates a path's parts, as on Windows; elsewhere it is part of a name.
bool BackslashSeparates();
