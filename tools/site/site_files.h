// Reading a page whole and writing it back without ever leaving a half-written page behind,
// keeping everything about the file that its owner relies on.
#pragma once

#include "site_walk.h"

#include <cstdint>
#include <string>

// What is known about a page as it was read, to tell later whether it is still that file.
#ifdef _WIN32
struct PageState {
    std::uint32_t attributes = 0;
    std::uint32_t names = 0; // hard links
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;
};
#else
#include <sys/stat.h>
using PageState = struct stat;
#endif

// The file's bytes, and its attributes as read when `asRead` is given; false with `reason` set
// when it cannot be read. Opens without following a last link and without waiting (a FIFO put
// in a page's place), and reads only a regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   PageState* asRead = nullptr);

// Why a page read with these attributes is not written (read-only, more than one name);
// empty when it may be.
std::string WhyNotWritable(const PageState& asRead);

struct WriteSettings {
    bool keepModificationTime = false; // by default a rewritten page is newer
};

// Replaces the content of the page at `realPath` (absolute or relative, with no link in it), read
// with attributes `asRead`: writes a temporary file in the same folder, gives it the page's
// owner, group, extended attributes (ACLs included) and mode, and renames it over the page.
// Refuses, leaving the page as it is, when the page is not writable (WhyNotWritable), when a
// folder on the way or the page itself is now a link, when the page is no longer the file
// that was read (another inode, size, modification or change time), and when any attribute
// cannot be kept. On failure no temporary file stays, and `reason` says why.
bool WriteFileSafely(const std::string& realPath, const PageState& asRead, const std::string& bytes,
                     const WriteSettings& settings, std::string& reason);
