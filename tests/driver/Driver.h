// Drives a running Mirevox.exe from outside, as a user or the system would: starts it, finds
// its windows and controls, reads their texts and presses them through window messages.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace driver {

// The directory of the running test program, where Mirevox.exe's build puts it too.
std::string BuildDirectory();
std::string ProgramPath();

class Program {
public:
    // Starts `path`; `showRequest` < 0 leaves the start-up information without a show request.
    explicit Program(const std::string& path, int showRequest = -1);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD ProcessId() const { return process_.dwProcessId; }
    HANDLE ProcessHandle() const { return process_.hProcess; }
    // Waits for the process to end; returns its exit code, or STILL_ACTIVE on timeout.
    DWORD WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool Running() const;

    // The first top-level window of the program with this class, waiting for it to appear.
    HWND WaitForWindow(const std::string& className,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    std::vector<HWND> TopLevelWindows() const;

private:
    PROCESS_INFORMATION process_{};
};

// Polls `condition` until it holds or the timeout passes; true if it held.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

std::string ClassName(HWND window);
std::string Text(HWND window);
// The child of `parent` with this control id, or the n-th child of this class.
HWND ChildOfClass(HWND parent, const std::string& className, int index = 0);
std::vector<HWND> Children(HWND parent);
// The first child of `parent` with this class and exactly this text, or null.
HWND ChildWithText(HWND parent, const std::string& className, const std::string& text);
// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);
RECT WindowRectOf(HWND window);

// An edit box's selection as first and past-the-last character.
std::pair<int, int> Selection(HWND edit);
bool Checked(HWND checkBox);

// The active and focused windows of the thread that owns `window`, as seen from outside; all
// null if they cannot be read.
GUITHREADINFO InputStateOf(HWND window);
// Makes `window` the one that takes the keyboard's input; true if it did.
bool BringToFront(HWND window);
// A key pressed and released through the system's input queue, with Shift held if asked;
// true if the queue took every stroke.
bool PressKey(WORD virtualKey, bool withShift = false);

// The message box or dialog of class #32770 that the program shows now, or null.
HWND ShownMessageBox(const Program& program);
// The same, waiting for it.
HWND WaitForMessageBox(const Program& program,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
std::string MessageBoxText(HWND box);

std::string ClipboardText();
void SetClipboardText(const std::string& text);

} // namespace driver
