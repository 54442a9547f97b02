#include "temporary_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler removes: at most one file exists at a time.
volatile sig_atomic_t pending = 0;
int pendingFolder = -1;
char pendingName[32];

extern "C" void RemoveTemporaryAndEnd(int signal) {
    if (pending != 0)
        ::unlinkat(pendingFolder, pendingName, 0);
    std::signal(signal, SIG_DFL);
    std::raise(signal); // delivered when the handler returns, as if never caught
}

void InstallHandlersOnce() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const int signal : endingSignals) {
        struct sigaction action {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = RemoveTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// Holds the ending signals while a file comes into being or goes, so that the handler never
// sees a file that exists without its name noted or a name noted for a file already renamed.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : endingSignals)
            sigaddset(&set, signal);
        ::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() {
        const int error = errno;
        ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
        errno = error;
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

std::string RandomName() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        std::memcpy(random, &seed, sizeof seed);
    }
    std::string name = ".mirevox-";
    for (const unsigned char byte : random)
        name += letters[byte % (sizeof letters - 1)];
    return name;
}

} // namespace

TemporaryFile::TemporaryFile(int folder) : folder_(folder) {
    InstallHandlersOnce();
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        name_ = RandomName();
        SignalsHeld held;
        fd_ = ::openat(folder, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600);
        if (fd_ >= 0) {
            std::memcpy(pendingName, name_.c_str(), name_.size() + 1);
            pendingFolder = folder;
            pending = 1;
        } else if (errno != EEXIST) {
            break;
        }
    }
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0)
        RenameOver("");
}

bool TemporaryFile::RenameOver(const std::string& name) {
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    SignalsHeld held;
    const bool renamed =
        closed && !name.empty() && ::renameat(folder_, name_.c_str(), folder_, name.c_str()) == 0;
    if (!renamed) {
        const int error = errno;
        ::unlinkat(folder_, name_.c_str(), 0);
        errno = error;
    }
    pending = 0;
    return renamed;
}
