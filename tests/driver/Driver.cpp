/*
 * Starts the program under test and drives it from another process through window handles,
 * messages, simulated keys and the clipboard. Program owns the process handles and lists its
 * windows; the free functions find controls in them and read their state. Since the other process
 * reacts in its own time, most waiting goes through WaitUntil, which polls a condition until a
 * deadline and meanwhile lets messages sent to the driver's own windows be answered. Searches that
 * find nothing return null, so callers check before using a handle.
 */
#include "Driver.h"

#include <cstring>
#include <stdexcept>
#include <thread>

namespace driver {

namespace {

// Plain functions, not lambdas: the 32-bit calling convention of callbacks needs them.
struct ProcessWindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ProcessWindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId)
        search->found.push_back(window);
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

} // namespace

std::string BuildDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory = path;
    // The result has no trailing backslash, so callers add one: "C:\out\tests.exe" gives "C:\out".
    return directory.substr(0, directory.find_last_of('\\'));
}

std::string ProgramPath() {
    char path[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, and the program beside the tests is used
    // instead.
    if (GetEnvironmentVariableA("MIREVOX_EXE", path, MAX_PATH))
        return path;
    return BuildDirectory() + "\\Mirevox.exe";
}

Program::Program(const std::string& path, int showRequest) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // A negative request leaves the flag unset, so Windows ignores wShowWindow; 0 cannot mean
    // "none" because it is SW_HIDE.
    if (showRequest >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showRequest);
    }
    // Quoted so that a path with spaces stays one argument, and held in a string because
    // CreateProcessA takes a writable buffer.
    std::string commandLine = "\"" + path + "\"";
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_))
        throw std::runtime_error("cannot start " + path);
    // Waits at most ten seconds for the program to be ready for input. A particular window may
    // still appear later, which is what WaitForWindow is for.
    WaitForInputIdle(process_.hProcess, 10000);
}

Program::~Program() {
    if (Running()) {
        TerminateProcess(process_.hProcess, 99);
        // TerminateProcess returns before the process is gone, so this gives it up to five seconds
        // to end.
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

bool Program::Running() const {
    // A zero timeout only polls: the process handle is signalled once the process has ended,
    // whatever its exit code.
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD Program::WaitForExit(std::chrono::milliseconds timeout) {
    WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count()));
    // If the timeout passes first, the caller gets STILL_ACTIVE, which differs from a clean exit's
    // 0.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

std::vector<HWND> Program::TopLevelWindows() const {
    ProcessWindowSearch search{process_.dwProcessId, {}};
    EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Program::WaitForWindow(const std::string& className, std::chrono::milliseconds timeout) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // The windows are listed afresh on each poll, since the wanted one may not exist yet.
            // It need not be visible to count.
            for (HWND window : TopLevelWindows())
                if (ClassName(window) == className) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tested before the clock, so the condition runs at least once even with a zero timeout,
        // and once more after the last sleep.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        // The program sends to the driver's clipboard owner window when it takes the
        // clipboard over; it waits for the answer, so the driver answers while it waits.
        MSG sent;
        // Peeking is enough to have waiting sent messages delivered to their window procedures;
        // posted messages are left in the queue.
        PeekMessageA(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ClassName(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Text(HWND window) {
    // Sent messages are used because GetWindowText does not fetch the text of a control in another
    // process.
    const auto length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const auto copied =
        SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // The reported length may exceed the real one, so the text is cut to what was copied, which
    // also drops the closing null.
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> found;
    // The enumeration goes through all descendants, not just direct children.
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND ChildOfClass(HWND parent, const std::string& className, int index) {
    for (HWND child : Children(parent))
        if (ClassName(child) == className && index-- == 0)
            return child;
    return nullptr;
}

HWND ChildWithText(HWND parent, const std::string& className, const std::string& text) {
    for (HWND child : Children(parent))
        if (ClassName(child) == className && Text(child) == text)
            return child;
    return nullptr;
}

RECT ChildRect(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // Turns screen coordinates into the parent's client coordinates, treating the rectangle as its
    // two corner points.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT WindowRectOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

std::pair<int, int> Selection(HWND edit) {
    const auto range = static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0));
    // The start is in the low word and the end in the high word: 0x00010000 means from 0 to 1.
    // Positions above 65535 do not fit.
    return {LOWORD(range), HIWORD(range)};
}

bool Checked(HWND checkBox) {
    return SendMessageA(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

GUITHREADINFO InputStateOf(HWND window) {
    GUITHREADINFO state{};
    state.cbSize = sizeof state;
    // On failure the caller gets an all-zero state, whose window handles are null.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &state))
        return GUITHREADINFO{};
    return state;
}

bool BringToFront(HWND window) {
    SetForegroundWindow(window);
    // The request may be refused or take effect late, so the result comes from the actual
    // foreground window.
    return WaitUntil([&] { return GetForegroundWindow() == window; });
}

bool PressKey(WORD virtualKey, bool withShift) {
    INPUT strokes[4] = {};
    UINT count = 0;
    const auto add = [&](WORD key, DWORD flags) {
        INPUT& stroke = strokes[count++];
        stroke.type = INPUT_KEYBOARD;
        stroke.ki.wVk = key;
        stroke.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
        stroke.ki.dwFlags = flags;
    };
    // Shift goes down first and up last so that it encloses the key, which makes four strokes at
    // most.
    if (withShift)
        add(VK_SHIFT, 0);
    add(virtualKey, 0);
    add(virtualKey, KEYEVENTF_KEYUP);
    if (withShift)
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    // One call inserts all the strokes in sequence, with no other input between them. A lower
    // count means that some were blocked.
    return SendInput(count, strokes, sizeof(INPUT)) == count;
}

HWND ShownMessageBox(const Program& program) {
    for (HWND window : program.TopLevelWindows())
        if (ClassName(window) == "#32770" && IsWindowVisible(window))
            return window;
    return nullptr;
}

HWND WaitForMessageBox(const Program& program, std::chrono::milliseconds timeout) {
    HWND box = nullptr;
    // The condition stores the box it finds, so after a timeout box is still null.
    WaitUntil([&] { return (box = ShownMessageBox(program)) != nullptr; }, timeout);
    return box;
}

std::string MessageBoxText(HWND box) {
    return Text(GetDlgItem(box, 0xFFFF));
}

namespace {

// The clipboard wants an owner window for changes; a message-only window serves.
HWND ClipboardOwner() {
    // Created once, on the first call, and owned by the thread that made it; only that thread can
    // answer messages sent to it.
    static HWND owner =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return owner;
}

bool OpenClipboardPatiently() {
    // Opening fails while another window has the clipboard open, so it is tried again for up to
    // five seconds.
    return WaitUntil([] { return OpenClipboard(ClipboardOwner()) != FALSE; },
                     std::chrono::seconds(5));
}

} // namespace

std::string ClipboardText() {
    if (!OpenClipboardPatiently())
        return "<clipboard busy>";
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT))
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            // Copied before unlocking and closing, because the memory belongs to the clipboard. A
            // clipboard without text gives an empty string.
            text.assign(bytes);
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::string& text) {
    if (!OpenClipboardPatiently())
        throw std::runtime_error("clipboard busy");
    // Emptying also makes the driver's window the clipboard owner, so it has to come before
    // SetClipboardData.
    EmptyClipboard();
    // Clipboard memory must be movable, and the extra byte holds the null that ends CF_TEXT.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    // Once the call succeeds the system owns the memory, so it is freed here only on failure.
    if (!SetClipboardData(CF_TEXT, memory))
        GlobalFree(memory);
    CloseClipboard();
}

} // namespace driver
