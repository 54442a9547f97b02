/*
 * Lists the HTML pages under the given paths, reads a page whole and replaces one through a
 * temporary file. Listing collects problems beside the files it finds, so one bad path does not
 * stop the others. Reading and writing return false with the system's error text in `reason`.
 */
#include "site_files.h"

#include "text_bytes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsHtmlName(const fs::path& path) {
    const std::string extension = Lowercase(path.extension().string());
    return extension == ".html" || extension == ".htm";
}

void WalkFolder(const fs::path& folder, HtmlFileList& list) {
    std::error_code error;
    std::vector<fs::path> found;
    // Without follow_directory_symlink the iterator lists a symlinked folder but never
    // enters it.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // is_regular_file follows links, so the second test is what leaves symlinked pages out.
        if (it->is_regular_file(typeError) && !it->is_symlink(typeError) && IsHtmlName(it->path()))
            found.push_back(it->path());
    }
    // An error ends the walk of this folder, but the pages found before it are still listed.
    if (error)
        list.problems.push_back({folder.string(), error.message()});
    // Directory iteration has no fixed order; sorting makes the list the same from run to run.
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found)
        list.files.push_back(path.string());
}

// Must be called before anything else can change errno, such as a close.
std::string SystemReason() {
    return std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    // write may take fewer bytes than offered: if 65536 of 100000 go out, the next call starts
    // there with 34464 left. An interrupted call is simply repeated.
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

} // namespace

HtmlFileList ListHtmlFiles(const std::vector<std::string>& paths) {
    HtmlFileList list;
    for (const std::string& path : paths) {
        std::error_code error;
        // Follows links, so a symlinked page named directly is listed, unlike one met in a walk. A
        // file named directly is not held to the HTML extensions either.
        const fs::file_status status = fs::status(path, error);
        if (error)
            list.problems.push_back({path, error.message()});
        else if (fs::is_directory(status))
            WalkFolder(path, list);
        else if (fs::is_regular_file(status))
            list.files.push_back(path);
        else
            list.problems.push_back({path, "not a file or folder"});
    }
    return list;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = SystemReason();
        return false;
    }
    bytes.clear();
    struct stat info {};
    // The size is just a hint that saves reallocations; the loop below reads until end of file,
    // whatever the size was.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            reason = SystemReason();
            ::close(fd);
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool WriteFileSafely(const std::string& path, const std::string& bytes, std::string& reason) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = SystemReason();
        return false;
    }
    // Renaming needs only the folder's permission; a page its owner marked read-only stays.
    if (::access(path.c_str(), W_OK) != 0) {
        reason = SystemReason();
        return false;
    }
    const fs::path target(path);
    // In the page's own folder, so that the rename stays within one file system. For
    // site/index.html the pattern is site/.index.html.mirevox-XXXXXX, whose last six characters
    // mkstemp overwrites in place.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".mirevox-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = SystemReason();
        return false;
    }
    // mkstemp makes the file private to its owner, so the page's permission bits are copied over;
    // the mask drops the file type. Syncing comes before the rename so that the page's name does
    // not point to content not yet on disk.
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, info.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    if (!ok)
        reason = SystemReason();
    // The descriptor is closed even after a failure, but a close error is reported just when
    // nothing failed earlier, which keeps the first reason.
    if (::close(fd) != 0 && ok) {
        reason = SystemReason();
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = SystemReason();
        ok = false;
    }
    // Reached by every failure after the temporary file was created; the page itself has not been
    // replaced then.
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}
