/*
 * Sends text for standard output and standard error to the stream, or into a HeldOutput buffer
 * while the calling thread has one in `held`. PrintOut formats first and then goes through
 * WriteOut, so both follow the same route. The first failed write to standard output is kept in
 * `firstFailure` until OutputFailure turns it into text.
 */
#include "output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

int firstFailure = 0;
thread_local HeldOutput* held = nullptr;

void NoteFailure() {
    if (firstFailure == 0)
        firstFailure = errno != 0 ? errno : EIO;
}

} // namespace

void WriteOut(std::string_view bytes) {
    if (held != nullptr) {
        held->Append(false, bytes);
        return;
    }
    // Cleared first so that a stale errno is not recorded; a short write that sets none is
    // recorded as EIO.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        NoteFailure();
}

void PrintOut(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The measuring call uses up `args`, so the second pass needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (size > 0) {
        // One byte more for the terminator: "abc" measures 3, is written into 4 bytes, and
        // pop_back leaves 3.
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
        WriteOut(text);
    }
    va_end(again);
}

void WriteError(std::string_view bytes) {
    if (held != nullptr)
        held->Append(true, bytes);
    else
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void HeldOutput::Hold() {
    held = this;
}

void HeldOutput::Append(bool error, std::string_view bytes) {
    // Neighbouring writes to one stream share a part: out "a", out "b", error "c" gives two parts,
    // still in order.
    if (!parts_.empty() && parts_.back().first == error)
        parts_.back().second += bytes;
    else
        parts_.emplace_back(error, std::string(bytes));
}

std::size_t HeldOutput::Size() const {
    std::size_t size = 0;
    for (const auto& part : parts_)
        size += part.second.size();
    return size;
}

void HeldOutput::Unhold() {
    held = nullptr;
}

// Call Unhold first on the releasing thread if it holds this object: the writes below would
// otherwise append to the list being walked.
void HeldOutput::Release() {
    for (const auto& [error, bytes] : parts_)
        (error ? WriteError : WriteOut)(bytes);
    parts_.clear();
}

std::optional<std::string> OutputFailure() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        NoteFailure();
    if (firstFailure == 0)
        return std::nullopt;
    return std::string(std::strerror(firstFailure));
}
