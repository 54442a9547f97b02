#include "site/files/site_files.h"

#include "site/files/descriptor_budget.h"
#include "site/files/page_attributes.h"
#include "site/files/temporary_file.h"
#include "site/files/temporary_names.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/openat2.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

struct PageState : stat {};

void PageStateDeleter::operator()(PageState* state) const {
    delete state;
}

namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The file is still the one read, unchanged: a write, a truncation, a new ACL or owner, or
// another file renamed into its place all show here.
bool Unchanged(const struct stat& now, const PageState& asRead) {
    return S_ISREG(now.st_mode) && now.st_dev == asRead.st_dev && now.st_ino == asRead.st_ino &&
           now.st_size == asRead.st_size && SameTime(now.st_mtim, asRead.st_mtim) &&
           SameTime(now.st_ctim, asRead.st_ctim);
}

constexpr const char* changedReason = "it changed after it was read (left as it is; run again)";

// Opens the folder `folder` following no link, so that what is written is where the walk found
// it: in one call where the kernel resolves paths so (Linux 5.6 on), else one name at a time.
int OpenFolderWithoutLinks(const fs::path& folder) {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const int opened = OpenWhenDescriptorFree([&] {
        return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how));
    });
    if (opened >= 0 || (errno != ENOSYS && errno != EPERM))
        return opened;
    int fd = OpenWhenDescriptorFree(
        [&] { return ::open(folder.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC); });
    for (const fs::path& part : folder.relative_path()) {
        if (fd < 0 || part.empty() || part == ".")
            continue;
        const int next = OpenWhenDescriptorFree([&] {
            return ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        });
        const int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   PageRecord* asRead) {
    const Descriptor fd(OpenWhenDescriptorFree([&] {
        return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    }));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        reason = SystemReason();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            reason = SystemReason();
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (asRead != nullptr)
        asRead->reset(new PageState{info});
    return true;
}

std::string WhyNotWritable(const PageState& asRead) {
    // From the mode, not from access(): root may write anything, yet a page its owner made
    // read-only is meant to stay as it is.
    if ((asRead.st_mode & S_IWUSR) == 0)
        return "read-only (its owner has no write permission)";
    // A new file renamed into one name would part it from the others, which would keep the
    // old page; writing in place instead could leave a half-written page.
    if (asRead.st_nlink > 1)
        return "it has " + std::to_string(asRead.st_nlink) +
               " names (hard links), which one new file cannot keep together";
    return {};
}

// Says, as a prepared page goes, that its descriptors were closed.
struct ReleaseNotice {
    ReleaseNotice() = default;
    ~ReleaseNotice() { DescriptorsReleased(); }
    ReleaseNotice(const ReleaseNotice&) = delete;
    ReleaseNotice& operator=(const ReleaseNotice&) = delete;
};

struct PreparedParts {
    PreparedParts(Descriptor folderOpen, std::string pageName, const PageState& pageAsRead)
        : folder(std::move(folderOpen)), name(std::move(pageName)), asRead(pageAsRead) {}

    ReleaseNotice notice; // goes last
    Descriptor folder;
    std::string name;
    PageState asRead;
    std::optional<TemporaryFile> temporary; // goes before its folder
    dev_t device = 0;                       // of the file system it is written on
};

void PreparedPartsDeleter::operator()(PreparedParts* parts) const {
    delete parts;
}

bool PreparePage(const std::string& realPath, const PageState& asRead, const std::string& bytes,
                 const WriteSettings& settings, PreparedPage& prepared, std::string& reason) {
    reason = WhyNotWritable(asRead);
    if (!reason.empty())
        return false;
    const fs::path target(realPath);
    Descriptor folder(OpenFolderWithoutLinks(target.parent_path()));
    if (folder.Get() < 0) {
        reason = errno == ENOTDIR || errno == ELOOP
                     ? "a folder on its path is no longer a folder (left as it is; run again)"
                     : SystemReason();
        return false;
    }
    PreparedPage page(new PreparedParts(std::move(folder), target.filename().string(), asRead));
    const Descriptor original(OpenWhenDescriptorFree([&] {
        return ::openat(page->folder.Get(), page->name.c_str(),
                        O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    }));
    struct stat now {};
    if (original.Get() < 0 || ::fstat(original.Get(), &now) != 0) {
        reason = errno == ELOOP ? changedReason : SystemReason();
        return false;
    }
    if (!Unchanged(now, asRead)) {
        reason = changedReason;
        return false;
    }
    const int fd =
        static_cast<int>(page->temporary.emplace(TemporaryFolder{page->folder.Get(), {}}).Native());
    if (fd < 0 || !WriteAll(fd, bytes)) {
        reason = SystemReason();
        return false;
    }
    if (!CopyPageAttributes(original.Get(), asRead, fd, reason))
        return false;
    const timespec times[2] = {{0, UTIME_OMIT}, asRead.st_mtim};
    if ((settings.keepModificationTime && ::futimens(fd, times) != 0) || ::fstat(fd, &now) != 0) {
        reason = SystemReason();
        return false;
    }
    page->device = now.st_dev;
    prepared = std::move(page);
    return true;
}

namespace {

// The page, once more at the last moment unchanged (a change made after it was read wins),
// replaced by its new file; empty, or why not.
std::string Replace(PreparedParts& page) {
    struct stat now {};
    if (::fstatat(page.folder.Get(), page.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !Unchanged(now, page.asRead))
        return changedReason;
    return page.temporary->PutInPlaceOf(page.name) ? std::string() : SystemReason();
}

} // namespace

std::vector<std::string> CommitPages(std::vector<PreparedPage> pages) {
    // syncfs writes out everything the file system holds, these pages' new files among it: one
    // call in place of an fsync for each page. Since Linux 5.8 it also reports a failed
    // write-back, which then keeps every page on that file system as it is.
    std::map<dev_t, int> flushed; // file system, errno of its flush (0 when it succeeded)
    for (const PreparedPage& page : pages)
        if (flushed.count(page->device) == 0)
            flushed[page->device] =
                ::syncfs(static_cast<int>(page->temporary->Native())) == 0 ? 0 : errno;
    std::vector<std::string> reasons;
    for (PreparedPage& page : pages) {
        const int error = flushed[page->device];
        reasons.push_back(error != 0 ? std::strerror(error) : Replace(*page));
        page.reset(); // removes the temporary file that did not take the page's place
    }
    return reasons;
}

LeftoverRemoval RemoveLeftover(const std::string& realPath, std::string& reason) {
    const fs::path path(realPath);
    const std::string name = path.filename().string();
    const Descriptor folder(OpenFolderWithoutLinks(path.parent_path()));
    // Opened to be locked: for reading, or for writing where only that is allowed (its mode is
    // the page's, which may be write-only).
    auto open = [&](int access) {
        return OpenWhenDescriptorFree([&] {
            return ::openat(folder.Get(), name.c_str(),
                            access | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        });
    };
    int fd = folder.Get() < 0 ? -1 : open(O_RDONLY);
    if (fd < 0 && errno == EACCES)
        fd = open(O_WRONLY);
    const Descriptor file(fd);
    struct stat opened {
    }, named{};
    if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0) {
        reason = SystemReason();
        return LeftoverRemoval::Failed;
    }
    if (!S_ISREG(opened.st_mode)) {
        reason = "not a regular file";
        return LeftoverRemoval::Failed;
    }
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return LeftoverRemoval::InUse;
        reason = SystemReason();
        return LeftoverRemoval::Failed;
    }
    // The name may have gone to a new file since it was opened, which its run holds locked.
    if (::fstatat(folder.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino))
        return LeftoverRemoval::InUse;
    if (::unlinkat(folder.Get(), name.c_str(), 0) != 0) {
        reason = SystemReason();
        return LeftoverRemoval::Failed;
    }
    return LeftoverRemoval::Removed;
}

bool WriteNewFile(const std::string& folderRealPath, const std::string& name,
                  const std::string& bytes, std::string& reason) {
    const Descriptor folder(OpenFolderWithoutLinks(folderRealPath));
    if (folder.Get() < 0) {
        reason = SystemReason();
        return false;
    }
    // A file the site serves, made as the user's programs make theirs (0644 less the umask):
    // through a temporary file, so that an ended run leaves nothing half written nor any name.
    static const mode_t mask = [] {
        const mode_t current = ::umask(022);
        ::umask(current);
        return current;
    }();
    TemporaryFile temporary(TemporaryFolder{folder.Get(), {}});
    const int fd = static_cast<int>(temporary.Native());
    const bool written = fd >= 0 && WriteAll(fd, bytes) && ::fchmod(fd, 0644 & ~mask) == 0 &&
                         ::fsync(fd) == 0 && temporary.PutAsNew(name);
    if (!written)
        reason = SystemReason();
    return written;
}
