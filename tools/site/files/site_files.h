// Reading a page whole and writing it back without ever leaving a half-written page behind,
// keeping everything about the file that its owner relies on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What is known about a page as it was read, to tell later whether it is still that file: each
// platform's record of it.
struct PageState;
struct PageStateDeleter {
    void operator()(PageState* state) const;
};
using PageRecord = std::unique_ptr<PageState, PageStateDeleter>;

// The file's bytes, and its attributes as read when `asRead` is given; false with `reason` set
// when it cannot be read. Opens without following a last link and without waiting (a FIFO put
// in a page's place), and reads only a regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   PageRecord* asRead = nullptr);

// Why a page read with these attributes is not written (read-only, more than one name);
// empty when it may be.
std::string WhyNotWritable(const PageState& asRead);

struct WriteSettings {
    bool keepModificationTime = false; // by default a rewritten page is newer
};

// A page's new content written to a temporary file beside it, waiting to take the page's place
// (CommitPages). Its temporary file is removed when it goes without being committed, and also
// when an ending signal ends the program.
struct PreparedParts; // each platform's
struct PreparedPartsDeleter {
    void operator()(PreparedParts* parts) const;
};
using PreparedPage = std::unique_ptr<PreparedParts, PreparedPartsDeleter>;

// The first step of replacing the content of the page at `realPath` (absolute or relative, with
// no link in it), read with attributes `asRead`: writes a temporary file in the same folder
// that is to keep the page's owner, group, extended attributes (ACLs included), mode, and with
// `settings` its modification time. Refuses when the page is not writable (WhyNotWritable), when
// a folder on the way or the page itself is now a link, when the page is no longer the file
// that was read (another inode, size, modification or change time), and when any attribute
// cannot be kept: false with `reason` set, nothing left behind.
bool PreparePage(const std::string& realPath, const PageState& asRead, const std::string& bytes,
                 const WriteSettings& settings, PreparedPage& prepared, std::string& reason);

// The second step, for any number of prepared pages at once: their content reaches the disk
// (one flush for each file system they lie on, where the platform has it), then each page in
// turn, once more found to be the file that was read, is replaced by its new file. So a crash
// leaves each page either as it was or as it was meant to be. The reasons, in the same order,
// are empty for the pages replaced; each other page is left as it is, its temporary removed.
std::vector<std::string> CommitPages(std::vector<PreparedPage> pages);

// What became of a temporary file (IsTemporaryName) that a run ended without a chance to remove
// it (killed, or the machine stopped) left behind.
enum class LeftoverRemoval {
    Removed,
    InUse,  // a program still running is writing it: left alone
    Failed, // with the reason set
};

// Removes the temporary file at `realPath` (absolute or relative, with no link in it) unless a
// program that still runs holds it: a run keeps each of its temporary files locked (on Windows,
// open to no one else) for as long as it exists, and the lock goes with the run however it ends.
LeftoverRemoval RemoveLeftover(const std::string& realPath, std::string& reason);

// Writes `bytes` as a new file `name` in the folder `folderRealPath` (absolute, every link
// resolved), never over a file of that name: through a temporary file beside it (mode 0644 as
// the umask allows, flushed) given the name only if none has it, so the file is whole or absent.
// The folders on the way are opened without following links. False with `reason` set, nothing
// left behind.
bool WriteNewFile(const std::string& folderRealPath, const std::string& name,
                  const std::string& bytes, std::string& reason);
