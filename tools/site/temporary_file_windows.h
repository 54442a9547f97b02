// The temporary file a page is written to before it replaces the page: a short name of its
// own in the page's folder, removed when it does not replace the page, and also when Ctrl+C,
// Ctrl+Break or the console closing ends the program. Windows makes no file without a name
// (and one to be deleted on closing cannot be put in a page's place by ReplaceFileW), so a run
// ended otherwise leaves the name; the file is open to no one else while it exists, which tells
// a later run whether its program still runs.
#pragma once

#include "wide_paths.h"

#include <string>

class TemporaryFile {
public:
    // Creates a file named as IsTemporaryName says in `folder` (a wide path). Check
    // `Handle()`; GetLastError says why not.
    explicit TemporaryFile(const std::wstring& folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    HANDLE Handle() const { return handle_; }

    // Closes the file and puts it in the place of `page` with ReplaceFileW, which keeps the
    // page's attributes and ACL; false with GetLastError set, and the file removed, when it
    // cannot (an empty page only removes it).
    bool ReplaceOver(const std::wstring& page);

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::wstring path_;
};
