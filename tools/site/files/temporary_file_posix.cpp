#include "site/files/temporary_file.h"

#include "site/files/descriptor_budget.h"
#include "site/files/temporary_names.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/syscall.h>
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
    unsigned char random[temporaryLetters] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        static std::atomic<unsigned> counter{0};
        const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        std::memcpy(random, &seed, sizeof seed);
    }
    std::string name(temporaryPrefix);
    for (const unsigned char byte : random)
        name += temporaryAlphabet[byte % temporaryAlphabet.size()];
    return name;
}

// A file without a name is named through /proc/self/fd, the one way that needs no privilege on
// every kernel that has O_TMPFILE; without /proc every file is named from the start.
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// What the file system answers O_TMPFILE with when it cannot make such a file (or the kernel
// does not know the flag and takes the folder itself).
bool NoUnnamedFilesHere(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

void CloseKeepingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

} // namespace

struct TemporaryFile::State {
    int folder = -1;
    int fd = -1;
    std::string name;
    PendingTemporary* slot = nullptr; // where the signal handler finds this file; none unnamed

    // Gives the file a name of its own by `make` (-1 with errno set when it cannot, EEXIST for
    // a name taken), noted for the signal handler; `make`'s result.
    int Name(const std::function<int(const char*)>& make);
    bool RenameOver(const std::string& page);
    bool NameAsNew(const std::string& target);
};

TemporaryFile::TemporaryFile(const TemporaryFolder& where) : state_(new State) {
    const int folder = where.descriptor;
    State& state = *state_;
    state.folder = folder;
    static const bool installed = (InstallHandlers(), true); // once, whichever thread is first
    (void)installed;
    if (CanNameUnnamedFiles()) {
        state.fd = OpenWhenDescriptorFree(
            [&] { return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); });
        if (state.fd >= 0 || !NoUnnamedFilesHere(errno)) {
            if (state.fd >= 0)
                ::flock(state.fd, LOCK_EX); // only a later run's tidying depends on it
            return;
        }
    }
    state.fd = state.Name([&](const char* name) {
        return OpenWhenDescriptorFree([&] {
            return ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600);
        });
    });
    if (state.fd >= 0)
        ::flock(state.fd, LOCK_EX);
}

TemporaryFile::~TemporaryFile() {
    if (state_->fd >= 0)
        state_->RenameOver("");
}

std::intptr_t TemporaryFile::Native() const {
    return state_->fd;
}

bool TemporaryFile::PutInPlaceOf(const std::string& page) {
    return state_->RenameOver(page);
}

bool TemporaryFile::PutAsNew(const std::string& name) {
    return state_->NameAsNew(name);
}

int TemporaryFile::State::Name(const std::function<int(const char*)>& make) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RandomName();
        SignalsHeld held;
        slot = ClaimSlot();
        if (slot == nullptr)
            return -1;
        const int made = make(name.c_str());
        if (made >= 0) {
            std::memcpy(slot->name, name.c_str(), name.size() + 1);
            slot->folder = folder;
            slot->state.store(slotPresent);
            return made;
        }
        const int error = errno;
        slot->state.store(slotFree);
        slot = nullptr;
        errno = error;
        if (error != EEXIST)
            break;
    }
    return -1;
}

bool TemporaryFile::State::NameAsNew(const std::string& target) {
    if (slot == nullptr) {
        // Without a name: linked to its own, which never replaces a file.
        char byDescriptor[32];
        std::snprintf(byDescriptor, sizeof byDescriptor, "/proc/self/fd/%d", fd);
        const bool linked =
            ::linkat(AT_FDCWD, byDescriptor, folder, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
        CloseKeepingErrno(fd);
        fd = -1;
        return linked;
    }
    bool named = ::close(fd) == 0;
    fd = -1;
    SignalsHeld held;
    // renameat2's RENAME_NOREPLACE where the file system has it; a hard link, which never
    // replaces either, elsewhere (the temporary name then goes below).
    if (named && ::syscall(SYS_renameat2, folder, name.c_str(), folder, target.c_str(), 1u) != 0)
        named = (errno == EINVAL || errno == ENOSYS) &&
                ::linkat(folder, name.c_str(), folder, target.c_str(), 0) == 0;
    const int error = errno;
    ::unlinkat(folder, name.c_str(), 0); // gone already after a rename
    errno = error;
    int present = slotPresent;
    slot->state.compare_exchange_strong(present, slotFree);
    slot = nullptr;
    return named;
}

bool TemporaryFile::State::RenameOver(const std::string& page) {
    bool ready = false;
    if (slot != nullptr) {
        // Named from the start: closed first, the last errors of its content show there.
        ready = ::close(fd) == 0;
        fd = -1;
    } else if (!page.empty()) {
        // A rename needs a name: the file is given one only now, by its descriptor.
        char byDescriptor[32];
        std::snprintf(byDescriptor, sizeof byDescriptor, "/proc/self/fd/%d", fd);
        ready = Name([&](const char* temporary) {
                    return ::linkat(AT_FDCWD, byDescriptor, folder, temporary, AT_SYMLINK_FOLLOW);
                }) >= 0;
    }
    SignalsHeld held;
    const bool renamed =
        ready && !page.empty() && ::renameat(folder, name.c_str(), folder, page.c_str()) == 0;
    if (slot != nullptr) {
        if (!renamed) {
            const int error = errno;
            ::unlinkat(folder, name.c_str(), 0);
            errno = error;
        }
        int present = slotPresent; // a closed slot stays closed: the program is ending
        slot->state.compare_exchange_strong(present, slotFree);
        slot = nullptr;
    }
    if (fd >= 0) // without a name, the file goes with its descriptor
        CloseKeepingErrno(fd);
    fd = -1;
    return renamed;
}
