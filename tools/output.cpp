#include "output.h"

#include <cerrno>
#include <cstdarg>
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

void PrintOut(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (size > 0) {
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
        WriteOut(text);
    }
    va_end(again);
}

std::optional<std::string> OutputFailure() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        NoteFailure();
    if (firstFailure == 0)
        return std::nullopt;
    return std::string(std::strerror(firstFailure));
}
