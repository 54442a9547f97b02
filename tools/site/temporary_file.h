// The temporary file a page is written to before it replaces the page: a short name of its
// own in the page's folder (so a page's name of any length can be written), removed when it is
// not renamed over the page, and also when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the
// program, which then ends by that signal as it would have. Threads may have several each, up
// to 1024 at once in all.
#pragma once

#include <string>

struct PendingTemporary;

class TemporaryFile {
public:
    // Creates ".mirevox-XXXXXX", readable and writable by its owner only, in the folder open
    // as `folder` (which must outlive this object). Check `Descriptor()`; errno says why not.
    explicit TemporaryFile(int folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return fd_; }

    // Closes the file and renames it over `name` in the same folder; false with errno set,
    // and the file removed, when it cannot (an empty name only removes it).
    bool RenameOver(const std::string& name);

private:
    int folder_;
    int fd_ = -1;
    std::string name_;
    PendingTemporary* slot_ = nullptr; // where the signal handler finds this file
};
