// The temporary file a page is written to before it replaces the page. Where the file system
// can make a file without a name (O_TMPFILE) it has none until the moment it is renamed over
// the page, so that a run ended by anything, SIGKILL or a crash included, leaves nothing in the
// page's folder but in that moment; elsewhere it has a short name of its own from the start.
// Either name (so a page's name of any length can be written) is removed when the file is not
// renamed over the page, and also when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the program,
// which then ends by that signal as it would have. Each file is locked (flock) while it exists,
// which tells a later run that finds its name whether its program still runs. Threads may
// have several each, up to 1024 named at once in all.
// On Windows, which makes no file without a name (and one to be deleted on closing cannot be put
// in a page's place by ReplaceFileW), the file always has a name, is open to no one else while it
// exists (which tells a later run whether its program still runs), and is removed when Ctrl+C,
// Ctrl+Break or the console closing ends the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The folder a temporary file is made in, as the platform reaches it: open as `descriptor`
// (POSIX; it must outlive the file), or by `path` (Windows: the folder's path as the wide calls
// take it, WidePath's, in UTF-8).
struct TemporaryFolder {
    int descriptor = -1;
    std::string path;
};

class TemporaryFile {
public:
    // Creates a file readable and writable by its owner only in `folder`, without a name or
    // named as IsTemporaryName says. Check `Native()`; errno (GetLastError) says why not.
    explicit TemporaryFile(const TemporaryFolder& folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The file open for writing: a descriptor, or a HANDLE; -1 (INVALID_HANDLE_VALUE) when it
    // could not be made.
    std::intptr_t Native() const;

    // Closes the file and puts it in the place of the page named `page` in its folder (renamed
    // over it; on Windows with ReplaceFileW, which keeps the page's attributes and ACL); false
    // with errno (GetLastError) set, and the file removed, when it cannot (an empty name only
    // removes it).
    bool PutInPlaceOf(const std::string& page);

    // Closes the file and gives it the name `name` in its folder where no file has that name:
    // it never replaces one (EEXIST, ERROR_ALREADY_EXISTS). False with errno (GetLastError) set,
    // and the file removed, when it cannot. A file without a name gets that name at once, so
    // nothing else is ever seen in the folder.
    bool PutAsNew(const std::string& name);

private:
    struct State; // each platform's
    std::unique_ptr<State> state_;
};
