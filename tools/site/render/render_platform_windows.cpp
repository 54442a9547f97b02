/*
 * Windows side of a page renderer that drives Chrome or Edge through a pair of pipes. It finds the
 * browser, runs it inside a job object with a private folder for its temporary files, and supplies
 * the loopback sockets, random bytes and file reads that a local server needs. One registry,
 * guarded by one mutex, holds the live jobs, the private folders and the marks of closed
 * listeners. Creating a folder, starting a browser and opening a listener each install the console
 * handler first, so a stop from the console finds in the registry what it has to end and remove.
 */
#include "site/render/render_platform.h"

// Before wide_paths.h: windows.h would otherwise bring the old socket header.
#include <winsock2.h>

#include "site/files/wide_paths.h"

#include "text/terminal_escape.h"

#include <bcrypt.h>

#include <map>
#include <mutex>
#include <random>
#include <set>

namespace {

constexpr const char* browserVariable = "MIREVOX_BROWSER";

// What Ctrl+C, Ctrl+Break or a closing console must clean up: the browsers' job objects (which
// end every process of the browser) and the private folders.
struct CleanUpOnStop {
    // Guards the three containers below; hold it for every access to them.
    std::mutex mutex;
    std::map<HANDLE, HANDLE> jobs; // process -> its job
    // In the form WidePath returns, so that Create and the destructor of PrivateFolder use the
    // same key.
    std::set<std::wstring> folders;
    // Not clean-up work but a signal: Close puts a listener's socket here, and Accept looks for it
    // after each return from accept.
    std::set<std::intptr_t> closedListeners;
};

// Built on the first call, which C++ makes safe when several threads arrive at once.
CleanUpOnStop& Registry() {
    static CleanUpOnStop registry;
    return registry;
}

// Removes a folder and what it holds; a link or junction inside is removed, never followed.
bool RemoveTree(const std::wstring& folder) {
    // Failures on single entries are not reported one by one. Whatever is left makes the last
    // RemoveDirectoryW fail, because Windows removes only empty folders, so that one result speaks
    // for the whole tree.
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            const DWORD attributes = found.dwFileAttributes;
            // Windows refuses to delete a read-only file, so the mark goes first.
            if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
                SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
            // Must be tested before the plain folder case: a junction carries the directory
            // attribute too, and recursing into it would empty the folder it points to.
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(path.c_str())
                                                             : DeleteFileW(path.c_str());
            else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        // An open search keeps the folder in use, so it must be closed before the folder itself
        // can go.
        FindClose(search);
    }
    return RemoveDirectoryW(folder.c_str()) != 0;
}

// Makes up to 50 tries with 20 ms after each failed one, so it sleeps for about one second at most
// and then gives up silently. A folder that no longer exists ends the loop at once.
void RemoveFolder(const std::wstring& folder) {
    // A killed browser's last processes may still hold their files for a moment.
    for (int attempt = 0; attempt < 50 && !RemoveTree(folder) &&
                          GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
         ++attempt)
        Sleep(20);
}

// Windows calls this on a thread of its own while the other threads still run. Keeping the mutex
// locked stops them from registering a new job or folder once the clean-up has begun.
BOOL WINAPI CleanUpAndEnd(DWORD) {
    CleanUpOnStop& registry = Registry();
    registry.mutex.lock(); // kept: the process is ending
    // Jobs before folders: files that a running browser holds open cannot be deleted.
    for (const auto& [process, job] : registry.jobs)
        TerminateJobObject(job, 1);
    for (const std::wstring& folder : registry.folders)
        RemoveFolder(folder);
    return FALSE; // the next handler (the system's) ends the process
}

// Callable from any thread and any number of times; the handler is installed once for the process.
void WatchStops() {
    static std::once_flag once;
    std::call_once(once, [] { SetConsoleCtrlHandler(CleanUpAndEnd, TRUE); });
}

bool StartSockets(std::string& reason) {
    // The static runs WSAStartup once and keeps its result, so after a failure each later call
    // reports the same error. WSAStartup returns its error code directly, which is why
    // WSAGetLastError is not asked.
    static const int started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (started != 0)
        reason = SystemReason(static_cast<DWORD>(started));
    return started == 0;
}

std::wstring RandomSuffix() {
    static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    // One device shared by all calls. The only caller, PrivateFolder::Create, holds the registry's
    // mutex, so two threads do not use it at the same time.
    static std::random_device device;
    std::wstring suffix;
    // The array has 37 elements with its terminator; taking one off gives 36, so the index runs
    // from 0 to 35 and the terminator is never picked.
    for (int i = 0; i < 8; ++i)
        suffix += letters[device() % (sizeof letters / sizeof *letters - 1)];
    return suffix;
}

// An unset variable and an empty one both come back as an empty string.
std::wstring Variable(const wchar_t* name) {
    // With no buffer the call returns the size including the terminator; the second call returns
    // the length without it. For the value "abc" that is 4 and then 3, so the resize drops the
    // extra character.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// False for a folder as well as for a path that does not exist.
bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One argument quoted as CommandLineToArgvW and the C runtime read it back.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    // Length of the current run of backslashes, held back until the next character shows whether
    // they must be doubled.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote the run is doubled and one more backslash escapes the quote: one
        // backslash and a quote become three backslashes and a quote. Before any other character
        // the run is written as it was.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// This process's environment with TMP and TEMP in the browser's private folder.
std::wstring EnvironmentWithTemporaryIn(const std::wstring& home) {
    std::wstring block;
    wchar_t* const strings = GetEnvironmentStringsW();
    // The block is a row of strings, each ending in a null character, and an empty string ends the
    // row.
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        // The compared lengths include the equals sign, so TMPDIR=x is kept while TMP=x is
        // dropped. Case is ignored because Windows ignores it in variable names.
        if (_wcsnicmp(entry, L"TMP=", 4) != 0 && _wcsnicmp(entry, L"TEMP=", 5) != 0)
            block.append(text).push_back(L'\0');
    }
    FreeEnvironmentStringsW(strings);
    block.append(L"TMP=" + home).push_back(L'\0');
    block.append(L"TEMP=" + home).push_back(L'\0');
    // An environment block needs two null characters at its end: the first was pushed after TEMP,
    // the second is the string's own terminator, which data() includes.
    return block;
}

// Hidden and system files are the ones a folder listing keeps to itself; a link swapped in for
// a folder or file of a path that had none is not followed.
bool IsPrivateMark(DWORD attributes) {
    return (attributes &
            (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT)) != 0;
}

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

} // namespace

std::string FindBrowser(std::string& whyNone) {
    const std::wstring named = Variable(WideOf(browserVariable).c_str());
    if (!named.empty()) {
        // A path set by the user is final: if it names no file, the search fails with that reason
        // and does not fall back to an installed browser.
        if (IsFile(named))
            return Utf8Of(named);
        whyNone = std::string(browserVariable) + " names " + PrintablePath(Utf8Of(named)) +
                  ", which is no file";
        return {};
    }
    // The first hit wins: within each base folder Chrome comes before Edge, and a base whose
    // variable is unset is skipped.
    for (const wchar_t* base : {L"ProgramFiles", L"ProgramFiles(x86)", L"LOCALAPPDATA"}) {
        const std::wstring folder = Variable(base);
        if (folder.empty())
            continue;
        for (const wchar_t* program : {L"\\Google\\Chrome\\Application\\chrome.exe",
                                       L"\\Microsoft\\Edge\\Application\\msedge.exe"})
            if (IsFile(folder + program))
                return Utf8Of(folder + program);
    }
    whyNone = std::string("found neither Chrome nor Edge in Program Files or the local "
                          "application data; set ") +
              browserVariable + " to the path of chrome.exe or msedge.exe";
    return {};
}

SandboxUser FindSandboxUser() {
    return {}; // Chromium keeps its sandbox under any Windows account
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty())
        return;
    CleanUpOnStop& registry = Registry();
    // Held through the removal, so the console handler cannot work on the same folder meanwhile.
    // The entry is erased only afterwards, so a stop that comes earlier still finds it.
    const std::lock_guard<std::mutex> lock(registry.mutex);
    const std::wstring folder = WidePath(path_);
    RemoveFolder(folder);
    registry.folders.erase(folder);
}

bool PrivateFolder::Create(std::string& reason) {
    WatchStops();
    std::wstring temporary(MAX_PATH + 1, L'\0');
    // GetTempPathW returns the path with a backslash at its end, so the folder name is appended
    // without a separator.
    temporary.resize(GetTempPathW(MAX_PATH + 1, temporary.data()));
    CleanUpOnStop& registry = Registry();
    // Making the folder and registering it happen under one lock, so the console handler never
    // sees the registry between the two steps.
    const std::lock_guard<std::mutex> lock(registry.mutex);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring folder = temporary + L"mirevox-render-" + RandomSuffix();
        // Made by this user, the folder's default ACL gives others no way in.
        if (CreateDirectoryW(WidePath(Utf8Of(folder)).c_str(), nullptr)) {
            path_ = Utf8Of(folder);
            registry.folders.insert(WidePath(path_));
            return true;
        }
        // Only a name already taken is worth another try; with a different error a new suffix
        // would not help.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    reason = "cannot make a private folder in " + PrintablePath(Utf8Of(temporary)) + ": " +
             SystemReason();
    return false;
}

bool BrowserProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                           const SandboxUser&, const std::string& home, std::string& reason) {
    WatchStops();
    // Ends a browser this object still holds; otherwise its handles would be overwritten below and
    // lost.
    Kill();
    // Handles named in the handle list of a new process must be inheritable, so the pipes and NUL
    // are created that way.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE browserReads = nullptr, toBrowser = nullptr, fromBrowser = nullptr,
           browserWrites = nullptr;
    if (!CreatePipe(&browserReads, &toBrowser, &inherited, 0)) {
        reason = SystemReason();
        return false;
    }
    if (!CreatePipe(&fromBrowser, &browserWrites, &inherited, 0)) {
        reason = SystemReason();
        CloseHandle(browserReads);
        CloseHandle(toBrowser);
        return false;
    }
    // Our ends stay ours.
    SetHandleInformation(toBrowser, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromBrowser, HANDLE_FLAG_INHERIT, 0);
    const OwnedHandle nothing(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                          OPEN_EXISTING, 0, nullptr));

    // Chromium on Windows takes the pipe handles it inherits by value.
    std::wstring commandLine = Quoted(WideOf(program));
    for (const std::string& argument : arguments)
        commandLine += L" " + Quoted(WideOf(argument));
    commandLine += L" --remote-debugging-io-pipes=" +
                   std::to_wstring(reinterpret_cast<std::uintptr_t>(browserReads)) + L"," +
                   std::to_wstring(reinterpret_cast<std::uintptr_t>(browserWrites));

    // Only these handles go to the browser.
    HANDLE handed[] = {browserReads, browserWrites, nothing.Get()};
    SIZE_T size = 0;
    // This first call is expected to fail; it only reports how many bytes the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributeBuffer(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
    STARTUPINFOEXW startup{};
    // The size of the extended structure, as EXTENDED_STARTUPINFO_PRESENT requires; with the plain
    // size the attribute list would not be accepted.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = startup.StartupInfo.hStdOutput = startup.StartupInfo.hStdError =
        nothing.Get();
    const bool listed = InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
                        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  handed, sizeof handed, nullptr, nullptr);
    startup.lpAttributeList = attributes;

    // The job ends the browser with all its processes when this program ends in any way.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // The limit acts when the last handle to the job closes. This process has the only one, as it
    // is neither inheritable nor in the list above, so it must stay open for as long as the
    // browser should run.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    std::wstring environment = EnvironmentWithTemporaryIn(WidePath(home).substr(4));
    PROCESS_INFORMATION started{};
    // Each step runs only if the ones before it succeeded. The process is created suspended, so it
    // cannot start children before it is in the job; children started earlier would stay outside
    // it.
    bool ok =
        listed && job != nullptr &&
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT |
                           EXTENDED_STARTUPINFO_PRESENT,
                       environment.data(), nullptr, &startup.StartupInfo, &started);
    const DWORD error = GetLastError();
    if (listed)
        DeleteProcThreadAttributeList(attributes);
    // This process must drop its copies of the browser's ends. While it kept the writing end open,
    // Read would not see the pipe break when the browser exits.
    CloseHandle(browserReads);
    CloseHandle(browserWrites);
    if (ok) {
        CleanUpOnStop& registry = Registry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        ok = AssignProcessToJobObject(job, started.hProcess) != 0;
        if (ok) {
            // Registered before the thread resumes and under the same lock, so the browser runs no
            // code until the console handler can find its job.
            registry.jobs[started.hProcess] = job;
            ResumeThread(started.hThread);
        } else {
            // The process is not in the job here, so ending the job would not reach it.
            TerminateProcess(started.hProcess, 1);
        }
        CloseHandle(started.hThread);
    }
    if (!ok) {
        reason = "cannot start " + PrintablePath(program) + ": " + SystemReason(error);
        if (started.hProcess != nullptr)
            CloseHandle(started.hProcess);
        if (job != nullptr)
            CloseHandle(job);
        CloseHandle(toBrowser);
        CloseHandle(fromBrowser);
        return false;
    }
    process_ = reinterpret_cast<std::intptr_t>(started.hProcess);
    toBrowser_ = reinterpret_cast<std::intptr_t>(toBrowser);
    fromBrowser_ = reinterpret_cast<std::intptr_t>(fromBrowser);
    return true;
}

// Tells whether a browser was started and not yet killed, not whether its process is alive; one
// that exited by itself still counts until Kill.
bool BrowserProcess::Running() const {
    return process_ != -1;
}

// Blocks while the pipe is full and the browser does not read. On false, part of the bytes may
// already have been sent.
bool BrowserProcess::Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        if (!WriteFile(AsHandle(toBrowser_), bytes.data() + done,
                       static_cast<DWORD>(bytes.size() - done), &wrote, nullptr) ||
            wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

// Appends what is ready, at most 65536 bytes for each call, so a message may arrive in pieces that
// the caller joins. False with timedOut unset means that the pipe failed or the browser's end is
// closed.
bool BrowserProcess::Read(std::string& bytes, Clock::time_point deadline, bool& timedOut) {
    // An anonymous pipe cannot be waited on with a time limit: look, then sleep a little.
    timedOut = false;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(AsHandle(fromBrowser_), nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available > 0) {
            char buffer[65536];
            DWORD got = 0;
            // Asking for no more than the peek reported keeps ReadFile from blocking past the
            // deadline.
            if (!ReadFile(AsHandle(fromBrowser_), buffer, std::min<DWORD>(available, sizeof buffer),
                          &got, nullptr) ||
                got == 0)
                return false;
            bytes.append(buffer, got);
            return true;
        }
        // Checked only after the peek, so data already waiting is returned even when the deadline
        // has passed.
        if (Clock::now() >= deadline) {
            timedOut = true;
            return false;
        }
        Sleep(5);
    }
}

// Does nothing without a browser, so it can be called repeatedly. It returns only when the
// browser's main process has ended.
void BrowserProcess::Kill() {
    if (process_ == -1)
        return;
    const HANDLE process = AsHandle(process_);
    {
        // The lock covers the job's end and its removal from the map, so the console handler never
        // uses a closed job handle. It is released before the wait below, which may take a while.
        CleanUpOnStop& registry = Registry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        const auto job = registry.jobs.find(process);
        if (job != registry.jobs.end()) {
            TerminateJobObject(job->second, 1);
            CloseHandle(job->second);
            registry.jobs.erase(job);
        }
    }
    CloseHandle(AsHandle(toBrowser_));
    CloseHandle(AsHandle(fromBrowser_));
    WaitForSingleObject(process, INFINITE);
    // Closed only after the map entry is gone: Windows may give the same handle value to a later
    // process, and the value is the map's key.
    CloseHandle(process);
    process_ = toBrowser_ = fromBrowser_ = -1;
}

bool LoopbackListener::Open(std::string& reason) {
    WatchStops();
    if (!StartSockets(reason))
        return false;
    // A child process that inherited this socket would keep the port in use after it is closed
    // here.
    const SOCKET listener =
        WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (listener == INVALID_SOCKET) {
        reason = SystemReason(static_cast<DWORD>(WSAGetLastError()));
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // No other program may take over the port while it is ours.
    BOOL exclusive = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
               sizeof exclusive);
    // The port in the address is still zero, so bind lets the system choose a free one and
    // getsockname reads back which it was.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        reason = SystemReason(static_cast<DWORD>(WSAGetLastError()));
        closesocket(listener);
        return false;
    }
    socket_ = static_cast<std::intptr_t>(listener);
    port_ = ntohs(address.sin_port);
    return true;
}

// Blocks until a client connects and hands the socket to the caller, who ends it with
// CloseConnection. It returns -1 once Close has marked the listener, or on an error that is not
// worth a retry.
std::intptr_t LoopbackListener::Accept() {
    for (;;) {
        const SOCKET connection = accept(static_cast<SOCKET>(socket_), nullptr, nullptr);
        {
            CleanUpOnStop& registry = Registry();
            const std::lock_guard<std::mutex> lock(registry.mutex);
            // Looked up before the connection is used, because it may be the one Close made only
            // to wake this thread; that one is closed and not handed out.
            if (registry.closedListeners.count(socket_) != 0) {
                if (connection != INVALID_SOCKET)
                    closesocket(connection);
                return -1;
            }
        }
        if (connection != INVALID_SOCKET)
            return static_cast<std::intptr_t>(connection);
        // A client that gave up before it was accepted, or an interrupted call, says nothing about
        // the listener, so the loop waits again.
        if (WSAGetLastError() != WSAECONNRESET && WSAGetLastError() != WSAEINTR)
            return -1;
    }
}

// Marks and wakes, but leaves the socket open for the destructor. If it were closed here, its
// value could be given to another socket while a thread still uses it in Accept.
void LoopbackListener::Close() {
    if (socket_ == -1)
        return;
    {
        CleanUpOnStop& registry = Registry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        // The mark must be set before the waking connection is made, or Accept could return that
        // connection as a client's.
        registry.closedListeners.insert(socket_);
    }
    // A connection of our own wakes a thread waiting in accept, which then sees the mark.
    const SOCKET waker = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    connect(waker, reinterpret_cast<sockaddr*>(&address), sizeof address);
    closesocket(waker);
}

// A thread in Accept must have returned before this runs: call Close, wait for the thread, then
// destroy the listener.
LoopbackListener::~LoopbackListener() {
    if (socket_ == -1)
        return;
    closesocket(static_cast<SOCKET>(socket_));
    CleanUpOnStop& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    // The system reuses socket values, so a mark left behind would make a later listener with the
    // same value look closed.
    registry.closedListeners.erase(socket_);
}

bool RandomBytes(unsigned char* bytes, std::size_t size, std::string& reason) {
    // Without an algorithm handle, the flag is required to select the system's generator.
    const NTSTATUS status =
        BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status == 0)
        return true;
    reason = "no random numbers: status " + std::to_string(static_cast<unsigned long>(status));
    return false;
}

bool ReadPublicFile(const std::string& root, const std::string& relative, std::string& body) {
    // Windows gives no bits for what the world may read; the browser runs as this user and the
    // server's secret keeps others out, so what stays out is what a listing hides.
    for (std::size_t end = relative.find('/'); end != std::string::npos;
         end = relative.find('/', end + 1)) {
        const DWORD attributes =
            GetFileAttributesW(WidePath(root + "/" + relative.substr(0, end)).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || IsPrivateMark(attributes))
            return false;
    }
    // The flag opens a link itself and not its target, so the link shows up in the attributes.
    // Reading them from the handle means the file checked is the file read.
    const OwnedHandle file(CreateFileW(WidePath(root + "/" + relative).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        IsPrivateMark(information.dwFileAttributes) || GetFileType(file.Get()) != FILE_TYPE_DISK)
        return false;
    body.clear();
    char buffer[65536];
    // A read of zero bytes marks the end of the file. If a read fails midway, body keeps what came
    // before, so use it only when the result is true.
    for (DWORD got = 0;;) {
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        body.append(buffer, got);
    }
}

// Returns 0 for a timeout, an error and a connection the other side closed alike; the caller
// cannot tell them apart.
std::size_t ReceiveSome(std::intptr_t connection, char* buffer, std::size_t size,
                        std::chrono::milliseconds patience) {
    const auto socket = static_cast<SOCKET>(connection);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    // Splits the milliseconds into seconds and microseconds: 1500 ms gives 1 and 500000.
    timeval wait{static_cast<long>(patience.count() / 1000),
                 static_cast<long>(patience.count() % 1000 * 1000)};
    // Winsock ignores the first argument, which elsewhere is the highest descriptor plus one.
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
        return 0;
    const int got = recv(socket, buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SendAll(std::intptr_t connection, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the data, so the loop goes on from what was accepted. The cap
        // of 1 << 30 keeps each length within an int.
        const int sent =
            send(static_cast<SOCKET>(connection), bytes.data() + done,
                 static_cast<int>(std::min<std::size_t>(bytes.size() - done, 1 << 30)), 0);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

void CloseConnection(std::intptr_t connection) {
    closesocket(static_cast<SOCKET>(connection));
}
