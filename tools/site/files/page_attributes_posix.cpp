#include "site/files/page_attributes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The names of a file's extended attributes; false with errno set. A file system without
// them gives none.
bool AttributeNames(int fd, std::vector<std::string>& names) {
    std::vector<char> buffer;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) // grown between the two calls: ask again
            return false;
    }
    for (std::size_t at = 0; at < buffer.size();) {
        const std::string name(buffer.data() + at);
        at += name.size() + 1;
        names.push_back(name);
    }
    return true;
}

bool AttributeValue(int fd, const std::string& name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool Fail(std::string& reason, const std::string& what) {
    reason = "cannot keep its " + what + ": " + std::strerror(errno);
    return false;
}

bool CopyExtendedAttributes(int original, int copy, std::string& reason) {
    std::vector<std::string> names, present;
    if (!AttributeNames(original, names))
        return Fail(reason, "extended attributes");
    if (!AttributeNames(copy, present))
        return Fail(reason, "extended attributes");
    // Attributes the new file was born with (an ACL inherited from the folder's default ACL)
    // are not the page's.
    for (const std::string& name : present)
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            ::fremovexattr(copy, name.c_str()) != 0)
            return Fail(reason, "extended attributes (" + name + " came with the new file)");
    std::vector<char> value, had;
    for (const std::string& name : names) {
        if (!AttributeValue(original, name, value))
            return Fail(reason, "extended attribute " + name);
        // One the new file already has (a security label given by policy) is left untouched:
        // setting it, even to the same value, may need a permission an ordinary user lacks.
        const bool same = std::find(present.begin(), present.end(), name) != present.end() &&
                          AttributeValue(copy, name, had) && had == value;
        if (!same && ::fsetxattr(copy, name.c_str(), value.data(), value.size(), 0) != 0)
            return Fail(reason, "extended attribute " + name);
    }
    return true;
}

} // namespace

bool CopyPageAttributes(int original, const struct stat& asRead, int copy, std::string& reason) {
    struct stat made {};
    if (::fstat(copy, &made) != 0)
        return Fail(reason, "owner");
    if ((made.st_uid != asRead.st_uid || made.st_gid != asRead.st_gid) &&
        ::fchown(copy, asRead.st_uid, asRead.st_gid) != 0)
        return Fail(reason, "owner and group (" + std::to_string(asRead.st_uid) + ":" +
                                std::to_string(asRead.st_gid) + ")");
    if (!CopyExtendedAttributes(original, copy, reason))
        return false;
    // Last, as a change of owner clears the set-user and set-group bits. With an ACL the
    // group bits are its mask, which the page's mode already holds.
    if (::fchmod(copy, asRead.st_mode & 07777) != 0)
        return Fail(reason, "mode");
    return true;
}
