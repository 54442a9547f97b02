#include "site/files/temporary_file.h"

#include "site/files/temporary_names.h"
#include "site/files/wide_paths.h"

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

struct TemporaryFile::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring folder; // as the wide calls take it
    std::wstring path;

    // Over `target` (ReplaceFileW), or as a new file of that name (a move that replaces none);
    // an empty target only removes it.
    bool Place(const std::wstring& target, bool replace);
};

TemporaryFile::TemporaryFile(const TemporaryFolder& where) : state_(new State) {
    InstallHandlerOnce();
    State& state = *state_;
    state.folder = WideOf(where.path);
    for (int attempt = 0; attempt < 100 && state.handle == INVALID_HANDLE_VALUE; ++attempt) {
        const std::wstring path = state.folder + L"\\" + RandomName();
        const std::lock_guard<std::mutex> lock(pendingLock);
        state.handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (state.handle != INVALID_HANDLE_VALUE) {
            state.path = path;
            pending.insert(path);
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
}

TemporaryFile::~TemporaryFile() {
    if (!state_->path.empty())
        state_->Place(L"", true);
}

std::intptr_t TemporaryFile::Native() const {
    return reinterpret_cast<std::intptr_t>(state_->handle);
}

bool TemporaryFile::PutInPlaceOf(const std::string& page) {
    return state_->Place(page.empty() ? std::wstring() : state_->folder + L"\\" + WideOf(page),
                         true);
}

bool TemporaryFile::PutAsNew(const std::string& name) {
    return state_->Place(state_->folder + L"\\" + WideOf(name), false);
}

bool TemporaryFile::State::Place(const std::wstring& target, bool replace) {
    const bool closed = CloseHandle(handle) != 0;
    handle = INVALID_HANDLE_VALUE;
    const std::lock_guard<std::mutex> lock(pendingLock);
    const bool replaced =
        closed && !target.empty() &&
        (replace ? ReplaceFileW(target.c_str(), path.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                 : MoveFileExW(path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0);
    if (!replaced) {
        const DWORD error = GetLastError();
        DeleteFileW(path.c_str());
        SetLastError(error);
    }
    pending.erase(path);
    path.clear();
    return replaced;
}
