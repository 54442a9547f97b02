/*
 * Implements for Linux what rendering needs from the system: private folders, the browser process
 * and its pipes, the loopback socket, random bytes and the reading of public files. Folders and
 * process groups are entered in one shared registry under its mutex. A watcher thread, started by
 * the first folder, browser or listener to be set up, kills and removes what is registered when a
 * stop signal comes. In a normal ending Kill and the destructors clean up and then take their
 * entries out.
 */
#include "site/render/render_platform.h"

#include "text/terminal_escape.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <set>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* setpriv = "/usr/bin/setpriv";
constexpr const char* unprivilegedAccount = "nobody";
constexpr const char* privateFolderName = "/mirevox-render-XXXXXX";
// Chromium makes its singleton socket in its temporary folder (here the private folder), as
// "org.chromium.Chromium.XXXXXX/SingletonSocket"; a Unix socket's path must fit sun_path with
// its NUL. (Chrome and Edge name theirs shorter.)
constexpr std::size_t longestBrowserTemporary =
    sizeof(sockaddr_un::sun_path) - sizeof("/org.chromium.Chromium.XXXXXX/SingletonSocket");

// What a signal that stops the program must clean up: the browsers' process groups and the
// private folders. A thread of its own waits for the signals, so that the clean-up is ordinary
// code rather than a signal handler.
struct CleanUpOnSignals {
    // Guards both sets, and is also held while a folder or process is being made, so the watcher
    // never runs between the making and the registering.
    std::mutex mutex;
    // Group ids, each equal to the process id of the child that Start spawned as the leader of its
    // group.
    std::set<pid_t> groups;
    std::set<std::string> folders;
};

CleanUpOnSignals& Registry() {
    static CleanUpOnSignals registry;
    return registry;
}

// Tries up to 50 times with 20 ms between, about a second in all, then gives up without a word. A
// folder that is already gone is no error to remove_all, so removing twice does no harm.
void RemoveFolder(const std::string& path) {
    // A killed browser's last processes may still be going away; their files go with a retry.
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::error_code error;
        fs::remove_all(path, error);
        if (!error)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    return signals;
}

// Blocks the stop signals in this thread (and so in every thread made after it) and hands them
// to a waiting thread. Must run before the program's other threads start.
void WatchStopSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A browser that went away must not kill the program through a write to its pipe.
        std::signal(SIGPIPE, SIG_IGN);
        // Blocked before the thread is made, because the thread inherits the mask and sigwait
        // needs its signals blocked; left unblocked, one would end the program at once with
        // nothing cleaned up.
        const sigset_t signals = StopSignals();
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        std::thread([signals] {
            int signal = 0;
            while (sigwait(&signals, &signal) != 0) {
            }
            {
                // Waits for a folder or browser that is just being made, so that it is registered
                // by now. Groups are killed before folders are removed, since a live browser would
                // go on writing into its profile.
                CleanUpOnSignals& registry = Registry();
                const std::lock_guard<std::mutex> lock(registry.mutex);
                for (const pid_t group : registry.groups)
                    ::kill(-group, SIGKILL);
                for (const std::string& folder : registry.folders)
                    RemoveFolder(folder);
            }
            // Ends the program as the signal would have.
            std::signal(signal, SIG_DFL);
            // Unblocked in this thread alone, which is also where raise delivers the signal.
            // Should the program survive that, _Exit gives the shell's customary status: 130 for
            // SIGINT, which is 2.
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, signal);
            pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            ::raise(signal);
            std::_Exit(128 + signal);
        }).detach();
    });
}

// Copies the ids out at once, because getpwnam returns storage that a later call may overwrite.
// When there is no such account, `uid` and `gid` stay as they were.
bool LookUpAccount(const std::string& name, uid_t& uid, gid_t& gid) {
    const passwd* entry = ::getpwnam(name.c_str());
    if (entry == nullptr)
        return false;
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    return true;
}

} // namespace

// A browser named by the variable is final: when it cannot be executed the search ends with a
// reason and does not fall back to the installed ones. An empty variable counts as unset.
std::string FindBrowser(std::string& whyNone) {
    const char* named = std::getenv("MIREVOX_BROWSER");
    if (named != nullptr && *named != '\0') {
        if (::access(named, X_OK) == 0)
            return named;
        whyNone =
            std::string("MIREVOX_BROWSER names ") + PrintablePath(named) + ", which is no program";
        return {};
    }
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (::access(candidate, X_OK) == 0)
            return candidate;
    whyNone = "needs Debian's chromium package, or MIREVOX_BROWSER set to a Chromium-based browser";
    return {};
}

// For a user other than root the defaults stand: no switch of account, sandbox available.
SandboxUser FindSandboxUser() {
    SandboxUser user;
    if (::geteuid() != 0)
        return user;
    uid_t uid = 0;
    gid_t gid = 0;
    // An account that has uid 0 is root under another name, so switching to it would gain nothing.
    if (!LookUpAccount(unprivilegedAccount, uid, gid) || uid == 0) {
        user.available = false;
        user.why = "chromium refuses its sandbox as root and there is no account \"nobody\" to "
                   "run it as";
    } else if (::access(setpriv, X_OK) != 0) {
        user.available = false;
        user.why = "chromium refuses its sandbox as root and setpriv (util-linux), which runs it "
                   "as \"nobody\", is missing";
    } else {
        user.switchUser = true;
        user.account = unprivilegedAccount;
    }
    return user;
}

// The lock is held through the removal: the watcher can neither remove the same folder meanwhile
// nor end the program halfway through. The entry is erased only after the attempt.
PrivateFolder::~PrivateFolder() {
    if (path_.empty())
        return;
    CleanUpOnSignals& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    RemoveFolder(path_);
    registry.folders.erase(path_);
}

bool PrivateFolder::Create(std::string& reason) {
    WatchStopSignals();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    // With Linux's 108-byte sun_path the limit is 108 - 46 = 62 characters. The folder's name
    // takes 22 of them, so a TMPDIR longer than 40 characters gives way to /tmp.
    if (pattern.size() + std::strlen(privateFolderName) > longestBrowserTemporary)
        pattern = "/tmp";
    pattern += privateFolderName;
    CleanUpOnSignals& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    // mkdtemp writes the chosen name over the X's in place, hence the writable data(), and makes
    // the folder with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) {
        reason = "cannot make a private folder in " + PrintablePath(pattern) + ": " +
                 std::strerror(errno);
        return false;
    }
    // Set and registered before the change of owner, so that when chown fails the destructor or
    // the watcher still removes the folder.
    path_ = pattern;
    registry.folders.insert(path_);
    // The folder admits its owner alone, so a browser run under another account could not use it
    // unless it were handed over.
    const SandboxUser user = FindSandboxUser();
    uid_t uid = 0;
    gid_t gid = 0;
    if (user.switchUser && LookUpAccount(user.account, uid, gid) &&
        ::chown(path_.c_str(), uid, gid) != 0) {
        reason = "cannot give " + PrintablePath(path_) + " to " + user.account + ": " +
                 std::strerror(errno);
        return false;
    }
    return true;
}

// Builds a setpriv command line and a reduced environment, spawns the child in its own process
// group with the pipes at 3 and 4, and keeps the opposite pipe ends. The members are set only
// after the spawn has succeeded, so a failed Start leaves the object as Kill left it.
bool BrowserProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                           const SandboxUser& user, const std::string& home, std::string& reason) {
    WatchStopSignals();
    Kill();
    // setpriv also kills the browser when this program dies without a chance to clean up.
    std::vector<std::string> command = {setpriv, "--pdeathsig=KILL"};
    if (user.switchUser) {
        uid_t uid = 0;
        gid_t gid = 0;
        LookUpAccount(user.account, uid, gid);
        // Numeric ids of the account, with root's supplementary groups and capabilities dropped
        // too; changing the user id alone would leave the groups behind.
        for (const std::string& option :
             {"--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
              std::string("--clear-groups"), std::string("--inh-caps=-all"),
              std::string("--bounding-set=-all")})
            command.push_back(option);
    }
    // Ends setpriv's own options, so that the browser's switches are not taken for them.
    command.push_back("--");
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Points into the strings of `command`, which must not change or grow from here until the
    // spawn. The same holds for `envp` and `environment`.
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // rfind at position 0 is a prefix test: HOME=/root is dropped while HOMEPAGE=x stays,
        // because of the equals sign. The XDG_ variables go because they could lead the browser to
        // folders outside `home`.
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0 &&
            entry.rfind("XDG_", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("HOME=" + home);
    environment.push_back("TMPDIR=" + home);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int toBrowser[2];
    int fromBrowser[2];
    // Close-on-exec keeps the program's own pipe ends out of the browser and of other children;
    // the copies that dup2 makes at 3 and 4 do not carry the flag.
    if (::pipe2(toBrowser, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (::pipe2(fromBrowser, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        ::close(toBrowser[0]);
        ::close(toBrowser[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toBrowser[0], 3);
    posix_spawn_file_actions_adddup2(&actions, fromBrowser[1], 4);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    // Blocked and ignored signals pass through exec. Without this reset the browser would start
    // with the stop signals blocked and SIGPIPE ignored, as WatchStopSignals set them here.
    sigemptyset(&none);
    sigset_t defaults = StopSignals();
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 means a new group whose id is the child's own process id, which is what lets Kill
    // address the whole group as -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    int spawned = 0;
    {
        CleanUpOnSignals& registry = Registry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        spawned = posix_spawn(&child, setpriv, &actions, &attributes, argv.data(), envp.data());
        if (spawned == 0)
            registry.groups.insert(child);
    }
    // The program then closes its copies of the browser's pipe ends. If it kept the writing one,
    // Read would not see the end of the stream when the browser exits.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(toBrowser[0]);
    ::close(fromBrowser[1]);
    // posix_spawn returns the error number itself, so the message is made from that and not from
    // errno.
    if (spawned != 0) {
        reason = std::string("cannot start ") + setpriv + ": " + std::strerror(spawned);
        ::close(toBrowser[1]);
        ::close(fromBrowser[0]);
        return false;
    }
    process_ = child;
    toBrowser_ = toBrowser[1];
    fromBrowser_ = fromBrowser[0];
    return true;
}

// Tells whether Start has succeeded with no Kill since; it does not ask the system, so a browser
// that exited by itself counts as running until Kill.
bool BrowserProcess::Running() const {
    return process_ > 0;
}

// A pipe may take part of the bytes, so the loop goes on from `done`. With SIGPIPE ignored, a
// browser that closed its end shows up as a failed write and gives false.
bool BrowserProcess::Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::write(static_cast<int>(toBrowser_), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool BrowserProcess::Read(std::string& bytes, Clock::time_point deadline, bool& timedOut) {
    timedOut = false;
    for (;;) {
        // Worked out anew on each turn, so interrupted waits do not extend the deadline. Less than
        // a whole millisecond rounds down to 0 and counts as timed out.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            return false;
        }
        pollfd wait = {static_cast<int>(fromBrowser_), POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        // Goes round again, where the check of the time left reports the timeout.
        if (ready == 0)
            continue;
        char buffer[65536];
        const ssize_t got = ::read(static_cast<int>(fromBrowser_), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the stream. `timedOut` is still false here, which tells the caller
        // that the browser went away.
        if (got <= 0)
            return false;
        bytes.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
}

// Does nothing when no browser is held, so Start and the destructor may call it freely. The wait
// comes after the kill and reaps the child, which would otherwise remain as a zombie.
void BrowserProcess::Kill() {
    if (process_ <= 0)
        return;
    const auto group = static_cast<pid_t>(process_);
    ::kill(-group, SIGKILL);
    ::close(static_cast<int>(toBrowser_));
    ::close(static_cast<int>(fromBrowser_));
    int status = 0;
    while (::waitpid(group, &status, 0) < 0 && errno == EINTR) {
    }
    {
        CleanUpOnSignals& registry = Registry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        registry.groups.erase(group);
    }
    process_ = toBrowser_ = fromBrowser_ = -1;
}

bool LoopbackListener::Open(std::string& reason) {
    WatchStopSignals();
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        reason = std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose one; getsockname then writes the choice back into `address`.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        reason = std::strerror(errno);
        ::close(listener);
        return false;
    }
    socket_ = listener;
    port_ = ntohs(address.sin_port);
    return true;
}

std::intptr_t LoopbackListener::Accept() {
    for (;;) {
        const int connection = ::accept4(static_cast<int>(socket_), nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            return connection;
        // An interrupted wait, or a client that gave up before it was accepted, is no reason to
        // stop. Other errors end the caller's loop, among them the one that follows Close.
        if (errno != EINTR && errno != ECONNABORTED)
            return -1;
    }
}

void LoopbackListener::Close() {
    // Shutting the socket down wakes a thread waiting in accept; the socket itself stays until
    // no thread can use it.
    if (socket_ >= 0)
        ::shutdown(static_cast<int>(socket_), SHUT_RDWR);
}

// The descriptor is closed here and not in Close, since its number could be reused while a thread
// still waits on it. The accepting thread must have ended by now.
LoopbackListener::~LoopbackListener() {
    if (socket_ >= 0)
        ::close(static_cast<int>(socket_));
}

bool RandomBytes(unsigned char* bytes, std::size_t size, std::string& reason) {
    // getrandom may be interrupted or give fewer bytes than asked, so it is called until the
    // buffer is full.
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = ::getrandom(bytes + done, size - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            reason = std::string("no random numbers: ") + std::strerror(errno);
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool ReadPublicFile(const std::string& root, const std::string& relative, std::string& body) {
    // Each step opened from the last without following a link: the path has none, so one that
    // appears meanwhile ends the walk. A FIFO put in place of the file must not block the open.
    int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t start = 0;
    for (;;) {
        struct stat status {};
        if (at < 0 || ::fstat(at, &status) != 0 || !S_ISDIR(status.st_mode) ||
            (status.st_mode & S_IXOTH) == 0)
            break;
        // For a/b.html the first turn opens the folder `a` (end 1, not last) and the next opens
        // b.html from index 2, where `end` reaches the size. Each folder is checked at the top of
        // the loop before anything in it is opened.
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string name = relative.substr(start, end - start);
        const bool last = end == relative.size();
        const int next =
            ::openat(at, name.c_str(),
                     O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY));
        ::close(at);
        at = next;
        if (!last) {
            start = end + 1;
            continue;
        }
        // The checks use the opened descriptor, not the path, so they concern the very file that
        // is read.
        bool read = at >= 0 && ::fstat(at, &status) == 0 && S_ISREG(status.st_mode) &&
                    (status.st_mode & S_IROTH) != 0;
        body.clear();
        char buffer[65536];
        // An interrupted read matches neither branch and is simply repeated. Another error gives
        // false, and `body` may then hold the part read so far.
        for (ssize_t got = 0; read && (got = ::read(at, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno != EINTR)
                read = false;
            else if (got > 0)
                body.append(buffer, static_cast<std::size_t>(got));
        }
        if (at >= 0)
            ::close(at);
        return read;
    }
    if (at >= 0)
        ::close(at);
    return false;
}

std::size_t ReceiveSome(std::intptr_t connection, char* buffer, std::size_t size,
                        std::chrono::milliseconds patience) {
    pollfd wait = {static_cast<int>(connection), POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(patience.count())) <= 0)
        return 0;
    const ssize_t got = ::recv(static_cast<int>(connection), buffer, size, 0);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// MSG_NOSIGNAL turns a connection the browser has closed into an error return instead of a
// SIGPIPE.
bool SendAll(std::intptr_t connection, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(static_cast<int>(connection), bytes.data() + done,
                                    bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

void CloseConnection(std::intptr_t connection) {
    ::close(static_cast<int>(connection));
}
