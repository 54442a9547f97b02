#include "temporary_file_windows.h"

#include "temporary_names.h"

#include <mutex>
#include <random>
#include <set>

namespace {

// What the console handler removes: one file for each page being written or waiting to be put
// in place. The handler runs on a thread of its own; it takes the lock and keeps it, so that the
// program cannot rename a file it removes while the process ends.
std::mutex pendingLock;
std::set<std::wstring> pending;

BOOL WINAPI RemoveTemporaryAndEnd(DWORD) {
    pendingLock.lock();
    for (const std::wstring& path : pending)
        DeleteFileW(path.c_str());
    return FALSE; // the next handler (the system's) ends the process
}

void InstallHandlerOnce() {
    static std::once_flag once;
    std::call_once(once, [] { SetConsoleCtrlHandler(RemoveTemporaryAndEnd, TRUE); });
}

std::wstring RandomName() {
    static std::random_device device;
    std::wstring name(temporaryPrefix.begin(), temporaryPrefix.end());
    for (std::size_t i = 0; i < temporaryLetters; ++i)
        name += static_cast<wchar_t>(temporaryAlphabet[device() % temporaryAlphabet.size()]);
    return name;
}

} // namespace

TemporaryFile::TemporaryFile(const std::wstring& folder) {
    InstallHandlerOnce();
    for (int attempt = 0; attempt < 100 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
        const std::wstring path = folder + L"\\" + RandomName();
        const std::lock_guard<std::mutex> lock(pendingLock);
        handle_ = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE) {
            path_ = path;
            pending.insert(path);
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty())
        ReplaceOver(L"");
}

bool TemporaryFile::ReplaceOver(const std::wstring& page) {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    const std::lock_guard<std::mutex> lock(pendingLock);
    const bool replaced = closed && !page.empty() &&
                          ReplaceFileW(page.c_str(), path_.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    if (!replaced) {
        const DWORD error = GetLastError();
        DeleteFileW(path_.c_str());
        SetLastError(error);
    }
    pending.erase(path_);
    path_.clear();
    return replaced;
}
