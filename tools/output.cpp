#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int firstFailure = 0;

void NoteFailure() {
    if (firstFailure == 0)
        firstFailure = errno != 0 ? errno : EIO;
}

} // namespace

void WriteOut(std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        NoteFailure();
}

std::optional<std::string> OutputFailure() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        NoteFailure();
    if (firstFailure == 0)
        return std::nullopt;
    return std::string(std::strerror(firstFailure));
}
