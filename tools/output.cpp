#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <csignal>
#include <ctime>
#endif

namespace {

int firstFailure = 0;

void NoteFailure() {
    if (firstFailure == 0)
        firstFailure = errno != 0 ? errno : EIO;
}

#ifndef _WIN32
// Holds SIGPIPE while standard output is written, so that a reader that went away (`| head`)
// gives a failed write, reported at the end, instead of ending the program at once; the
// signal a write raised meanwhile is taken away before it is let through. Only for our own
// writes: programs we start get the usual SIGPIPE.
class BrokenPipeHeld {
public:
    BrokenPipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~BrokenPipeHeld() {
        const int error = errno;
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = error;
    }
    BrokenPipeHeld(const BrokenPipeHeld&) = delete;
    BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

private:
    sigset_t pipe_, previous_;
    bool wasPending_;
};
#else
struct BrokenPipeHeld {
    BrokenPipeHeld() {} // nothing to hold: Windows has no SIGPIPE
};
#endif

} // namespace

void WriteOut(std::string_view bytes) {
    const BrokenPipeHeld held;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        NoteFailure();
}

std::optional<std::string> OutputFailure() {
    const BrokenPipeHeld held;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        NoteFailure();
    if (firstFailure == 0)
        return std::nullopt;
    return std::string(std::strerror(firstFailure));
}
