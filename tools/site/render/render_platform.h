// What rendering needs from the operating system, in the one file a port replaces: a private
// folder for the browser's profile that goes even when the run is interrupted, the browser as a
// process (group) that can be killed whole, a listening socket on the loopback address, a
// secret no other local user can guess, and the files a web server would give the world.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// A fresh folder only its owner can enter, removed when this goes and, while it lives, when
// the program is stopped by a signal (with the browser, see `BrowserProcess`). When the browser
// runs as another user (see `SandboxUser`) the folder belongs to that user. It is made in the
// temporary folder, unless that one's path is too long for the browser's sockets inside it:
// then in the system's own short one.
class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    // False with `reason` set when it cannot be made.
    bool Create(std::string& reason);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The Chromium-based browser to render with: the one the environment variable MIREVOX_BROWSER
// names, or else one installed where the platform's packages put it. Empty with `whyNone` set
// (saying how to name one) when there is none.
std::string FindBrowser(std::string& whyNone);

// How the browser keeps its sandbox: as root Chromium refuses to start sandboxed, so it runs as
// an unprivileged account. `available` false means the sandbox has to be off and `why` says so.
struct SandboxUser {
    bool switchUser = false; // run as `account` instead of as this process's user
    std::string account;
    bool available = true;
    std::string why;
};
SandboxUser FindSandboxUser();

// The browser, started in a process group of its own, talking over two pipes that it sees as
// file descriptors 3 (what it reads) and 4 (what it writes). Killed with its whole group when
// this goes or when the program is stopped by a signal.
class BrowserProcess {
public:
    BrowserProcess() = default;
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;
    ~BrowserProcess() { Kill(); }

    // `arguments` without the program; its home and temporary folders are `home`.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const SandboxUser& user, const std::string& home, std::string& reason);
    bool Running() const;
    bool Write(const std::string& bytes);
    // Appends what the browser wrote; false when it closed its end or `deadline` passed
    // (`timedOut` tells which).
    bool Read(std::string& bytes, Clock::time_point deadline, bool& timedOut);
    void Kill();

private:
    std::intptr_t process_ = -1, toBrowser_ = -1, fromBrowser_ = -1;
};

// A TCP socket listening on 127.0.0.1 at a port the system picks.
class LoopbackListener {
public:
    LoopbackListener() = default;
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener();

    bool Open(std::string& reason);
    unsigned short Port() const { return port_; }
    // The next connection, or -1 once `Close` was called.
    std::intptr_t Accept();
    // Wakes a waiting `Accept` and makes every later one give -1.
    void Close();

private:
    std::intptr_t socket_ = -1;
    unsigned short port_ = 0;
};

// Fills `bytes` from the system's cryptographic source; false with `reason` set when it cannot.
bool RandomBytes(unsigned char* bytes, std::size_t size, std::string& reason);

// The bytes of the file at `relative` ('/'-separated, no link on the way, as a canonical path
// has none) under the folder `root` (canonical too), when a web server would give it to anyone:
// a regular file that others may read, in folders from `root` down that others may enter (on
// Windows, which has no such bits: none of them hidden or a system file). Decided on what was
// opened, so that a file or folder swapped in meanwhile is not read.
bool ReadPublicFile(const std::string& root, const std::string& relative, std::string& body);

// Reads what has arrived (at most `size` bytes, waiting up to `patience`); 0 at the end or on
// an error or when nothing came in time.
std::size_t ReceiveSome(std::intptr_t connection, char* buffer, std::size_t size,
                        std::chrono::milliseconds patience);
bool SendAll(std::intptr_t connection, const std::string& bytes);
void CloseConnection(std::intptr_t connection);
