#include "temporary_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/random.h>
#include <unistd.h>

struct PendingTemporary {
    std::atomic<int> state{0};
    int folder = -1;
    char name[32] = {};
};

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler removes: each file being written or waiting to take its page's place
// is noted in a slot of its own. A slot goes free -> claimed (the file may be coming into being,
// with the ending signals held on its thread) -> present (name noted) -> free; the handler closes
// every free slot so that no file can start, waits for the claimed ones to settle, and removes
// the present ones. Lock-free atomics are what a handler may touch. There are more slots than
// files can be open at once (each holds a descriptor, within the usual limit of 1024), and more
// than the pages the site commands hold prepared (two runs of pages and one for each worker).
enum SlotState : int { slotFree, slotClaimed, slotPresent, slotClosed };
PendingTemporary pending[1024];
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RemoveTemporariesAndEnd(int signal) {
    for (PendingTemporary& slot : pending) {
        int state = slot.state.load();
        while (state != slotClosed) {
            if (state == slotClaimed) { // its thread is between openat and noting the name
                ::sched_yield();
                state = slot.state.load();
            } else if (slot.state.compare_exchange_weak(state, slotClosed)) {
                if (state == slotPresent)
                    ::unlinkat(slot.folder, slot.name, 0);
                break;
            }
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal); // delivered when the handler returns, as if never caught
}

// A free slot claimed for this thread's next file; none, with errno set, once the program is
// ending or when every slot is taken.
PendingTemporary* ClaimSlot() {
    for (PendingTemporary& slot : pending) {
        int state = slotFree;
        if (slot.state.compare_exchange_strong(state, slotClaimed))
            return &slot;
        if (state == slotClosed) {
            errno = EINTR;
            return nullptr;
        }
    }
    errno = EMFILE;
    return nullptr;
}

void InstallHandlers() {
    for (const int signal : endingSignals) {
        struct sigaction action {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// Holds the ending signals on this thread while its file comes into being or goes, so that the
// handler never waits on the thread it runs on.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : endingSignals)
            sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() {
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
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
        static std::atomic<unsigned> counter{0};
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
    static const bool installed = (InstallHandlers(), true); // once, whichever thread is first
    (void)installed;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        name_ = RandomName();
        SignalsHeld held;
        slot_ = ClaimSlot();
        if (slot_ == nullptr)
            break;
        fd_ = ::openat(folder, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600);
        if (fd_ >= 0) {
            std::memcpy(slot_->name, name_.c_str(), name_.size() + 1);
            slot_->folder = folder;
            slot_->state.store(slotPresent);
            break;
        }
        const int error = errno;
        slot_->state.store(slotFree);
        slot_ = nullptr;
        errno = error;
        if (error != EEXIST)
            break;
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
    int present = slotPresent; // a closed slot stays closed: the program is ending
    slot_->state.compare_exchange_strong(present, slotFree);
    slot_ = nullptr;
    return renamed;
}
