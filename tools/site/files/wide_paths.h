// The tool's paths are UTF-8; Windows takes UTF-16. Every file call goes through these, never
// through the ANSI code page, so that any file name works, however long.
#pragma once

#include <string>
#include <windows.h>

// `path` as UTF-16 for the wide file calls: absolute, with the "\\?\" prefix that lifts the
// MAX_PATH limit (and so with backslashes only).
std::wstring WidePath(const std::string& path);

std::wstring WideOf(const std::string& utf8);
std::string Utf8Of(const std::wstring& wide);

// The final path of an open file or folder, every link resolved, without the "\\?\" prefix.
std::string FinalPathOf(HANDLE handle);

// The system's words for `error`, on one line.
std::string SystemReason(DWORD error = GetLastError());

// Closes a handle when it goes.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~OwnedHandle() { Close(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    void Close() {
        if (Valid())
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};
