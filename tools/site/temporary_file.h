// The temporary file a page is written to before it replaces the page. Where the file system
// can make a file without a name (O_TMPFILE) it has none until the moment it is renamed over
// the page, so that a run ended by anything, SIGKILL or a crash included, leaves nothing in the
// page's folder but in that moment; elsewhere it has a short name of its own from the start.
// Either name (so a page's name of any length can be written) is removed when the file is not
// renamed over the page, and also when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the program,
// which then ends by that signal as it would have. Each file is locked (flock) while it exists,
// which tells a later run that finds its name whether its program still runs. Threads may
// have several each, up to 1024 named at once in all.
#pragma once

#include <functional>
#include <string>

struct PendingTemporary;

class TemporaryFile {
public:
    // Creates a file readable and writable by its owner only in the folder open as `folder`
    // (which must outlive this object), without a name or named as IsTemporaryName says.
    // Check `Descriptor()`; errno says why not.
    explicit TemporaryFile(int folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return fd_; }

    // Closes the file and renames it over `name` in the same folder; false with errno set,
    // and the file removed, when it cannot (an empty name only removes it).
    bool RenameOver(const std::string& name);

private:
    // Gives the file a name of its own by `make` (-1 with errno set when it cannot, EEXIST
    // for a name taken), noted for the signal handler; `make`'s result.
    int Name(const std::function<int(const char*)>& make);

    int folder_;
    int fd_ = -1;
    std::string name_;
    PendingTemporary* slot_ = nullptr; // where the signal handler finds this file; none unnamed
};
