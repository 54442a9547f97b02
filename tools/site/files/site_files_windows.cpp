#include "site/files/site_files.h"

#include "site/files/temporary_file.h"
#include "site/files/temporary_names.h"
#include "site/files/wide_paths.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

struct PageState {
    std::uint32_t attributes = 0;
    std::uint32_t names = 0; // hard links
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;
};

void PageStateDeleter::operator()(PageState* state) const {
    delete state;
}

namespace {

std::uint64_t Join(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Opens the file itself, not what a last link points to, sharing it so that neither reading
// nor checking stands in anyone's way.
HANDLE OpenWithoutFollowing(const std::wstring& path) {
    return CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The state of a regular file open as `handle`; false with `reason` set otherwise (a folder,
// a link, a pipe or device put in a page's place).
bool StateOf(HANDLE handle, PageState& state, std::string& reason) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        return false;
    }
    if (!GetFileInformationByHandle(handle, &info)) {
        reason = SystemReason();
        return false;
    }
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        reason = "not a regular file";
        return false;
    }
    state.attributes = info.dwFileAttributes;
    state.names = info.nNumberOfLinks;
    state.volume = info.dwVolumeSerialNumber;
    state.index = Join(info.nFileIndexHigh, info.nFileIndexLow);
    state.size = Join(info.nFileSizeHigh, info.nFileSizeLow);
    state.lastWrite = Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    return true;
}

// The file is still the one read, unchanged: a write, a truncation, new attributes or another
// file put in its place all show here.
bool Unchanged(const PageState& now, const PageState& asRead) {
    return now.volume == asRead.volume && now.index == asRead.index && now.size == asRead.size &&
           now.lastWrite == asRead.lastWrite && now.attributes == asRead.attributes;
}

constexpr const char* changedReason = "it changed after it was read (left as it is; run again)";

// The page at `path` is still the file read, reached by the same final path (no folder on
// the way has become a link or junction since the walk).
bool StillAsRead(const std::wstring& path, const std::string& realPath, const PageState& asRead,
                 std::string& reason) {
    const OwnedHandle file(OpenWithoutFollowing(path));
    PageState now;
    if (!file.Valid()) {
        reason = SystemReason();
        return false;
    }
    if (!StateOf(file.Get(), now, reason) || !Unchanged(now, asRead) ||
        FinalPathOf(file.Get()) != realPath) {
        reason = changedReason;
        return false;
    }
    return true;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return false;
        done += written;
    }
    return true;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   PageRecord* asRead) {
    const OwnedHandle file(OpenWithoutFollowing(WidePath(path)));
    PageState state;
    if (!file.Valid()) {
        reason = SystemReason();
        return false;
    }
    if (!StateOf(file.Get(), state, reason))
        return false;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(state.size));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
            reason = SystemReason();
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    if (asRead != nullptr)
        asRead->reset(new PageState(state));
    return true;
}

std::string WhyNotWritable(const PageState& asRead) {
    if ((asRead.attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return "read-only (its read-only attribute is set)";
    // A new file put in one name's place would part it from the others, which would keep the
    // old page; writing in place instead could leave a half-written page.
    if (asRead.names > 1)
        return "it has " + std::to_string(asRead.names) +
               " names (hard links), which one new file cannot keep together";
    return {};
}

struct PreparedParts {
    std::wstring page;
    std::string realPath;
    PageState asRead;
    std::string name; // in its folder
    std::optional<TemporaryFile> temporary;
};

void PreparedPartsDeleter::operator()(PreparedParts* parts) const {
    delete parts;
}

bool PreparePage(const std::string& realPath, const PageState& asRead, const std::string& bytes,
                 const WriteSettings& settings, PreparedPage& prepared, std::string& reason) {
    reason = WhyNotWritable(asRead);
    if (!reason.empty())
        return false;
    PreparedPage page(new PreparedParts{WidePath(realPath), realPath, asRead, {}, std::nullopt});
    if (!StillAsRead(page->page, realPath, asRead, reason))
        return false;
    const std::size_t slash = page->page.find_last_of(L'\\');
    page->name = Utf8Of(page->page.substr(slash + 1));
    const auto file = reinterpret_cast<HANDLE>(
        page->temporary.emplace(TemporaryFolder{-1, Utf8Of(page->page.substr(0, slash))}).Native());
    if (file == INVALID_HANDLE_VALUE || !WriteAll(file, bytes)) {
        reason = SystemReason();
        return false;
    }
    // Each file is flushed on its own, here on the worker: flushing a whole volume takes an
    // administrator's handle to it.
    FILETIME written{static_cast<DWORD>(asRead.lastWrite),
                     static_cast<DWORD>(asRead.lastWrite >> 32)};
    if ((settings.keepModificationTime && !SetFileTime(file, nullptr, nullptr, &written)) ||
        !FlushFileBuffers(file)) {
        reason = SystemReason();
        return false;
    }
    prepared = std::move(page);
    return true;
}

std::vector<std::string> CommitPages(std::vector<PreparedPage> pages) {
    std::vector<std::string> reasons;
    for (PreparedPage& page : pages) {
        // Once more at the last moment: a change made while the new file was written wins.
        std::string reason;
        if (StillAsRead(page->page, page->realPath, page->asRead, reason) &&
            !page->temporary->PutInPlaceOf(page->name))
            reason = SystemReason();
        reasons.push_back(reason);
        page.reset(); // removes the temporary file that did not take the page's place
    }
    return reasons;
}

LeftoverRemoval RemoveLeftover(const std::string& realPath, std::string& reason) {
    // A run opens its temporary files shared with no one: while it holds one, this fails.
    if (DeleteFileW(WidePath(realPath).c_str()))
        return LeftoverRemoval::Removed;
    if (GetLastError() == ERROR_SHARING_VIOLATION)
        return LeftoverRemoval::InUse;
    reason = SystemReason();
    return LeftoverRemoval::Failed;
}

bool WriteNewFile(const std::string& folderRealPath, const std::string& name,
                  const std::string& bytes, std::string& reason) {
    // Through a temporary file, removed when the program is ended, so that nothing half
    // written is ever left under the name.
    TemporaryFile temporary(TemporaryFolder{-1, Utf8Of(WidePath(folderRealPath))});
    const auto file = reinterpret_cast<HANDLE>(temporary.Native());
    const bool written = file != INVALID_HANDLE_VALUE && WriteAll(file, bytes) &&
                         FlushFileBuffers(file) != 0 && temporary.PutAsNew(name);
    if (!written)
        reason = SystemReason();
    return written;
}
