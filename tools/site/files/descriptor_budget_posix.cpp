#include "site/files/descriptor_budget.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>

namespace {

// Beyond this many, a limit is as good as none: descriptors above it are not counted.
constexpr rlim_t plenty = 4096;

std::mutex releasedMutex;
std::condition_variable released;
unsigned long releases = 0; // counts the releases, so that none between tries is missed

} // namespace

std::size_t DescriptorsToSpare() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return plenty;
    const rlim_t scanned = std::min(limit.rlim_cur, plenty);
    rlim_t open = 0;
    for (rlim_t fd = 0; fd < scanned; ++fd)
        if (::fcntl(static_cast<int>(fd), F_GETFD) != -1)
            ++open;
    return static_cast<std::size_t>(limit.rlim_cur - std::min(open, limit.rlim_cur));
}

int OpenWhenDescriptorFree(const std::function<int()>& open) {
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        unsigned long seen = 0;
        {
            std::lock_guard<std::mutex> lock(releasedMutex);
            seen = releases;
        }
        const int fd = open();
        if (fd >= 0 || (errno != EMFILE && errno != ENFILE) ||
            std::chrono::steady_clock::now() >= giveUp)
            return fd;
        const int error = errno;
        std::unique_lock<std::mutex> lock(releasedMutex);
        // A bounded wait: what frees a descriptor may be another program, or a thread that does
        // not say so.
        released.wait_for(lock, 10ms, [&] { return releases != seen; });
        errno = error;
    }
}

void DescriptorsReleased() {
    {
        std::lock_guard<std::mutex> lock(releasedMutex);
        ++releases;
    }
    released.notify_all();
}
