// A running Mirevox seen from outside: its main window, the controls the tests work on and
// the ways a user reaches them (messages, the keyboard, the screen).
#pragma once

#include "driver/Driver.h"

#include <string>
#include <utility>

// The screen density that programs started from now on see; 96 again when it ends.
class ScreenDensity {
public:
    explicit ScreenDensity(int dotsPerInch);
    ~ScreenDensity();
    ScreenDensity(const ScreenDensity&) = delete;
    ScreenDensity& operator=(const ScreenDensity&) = delete;
};

struct MainWindowControls {
    HWND realAddress = nullptr;
    HWND fakeAddress = nullptr;
    HWND linkText = nullptr;
    HWND generate = nullptr;
    HWND autoCopy = nullptr;
    HWND code = nullptr;
    HWND exit = nullptr;
    HWND about = nullptr;
};

class RunningMirevox {
public:
    // Starts the program and waits until its main window shows with all its controls.
    RunningMirevox();

    driver::Program& Process() { return program_; }
    HWND MainWindow() const { return mainWindow_; }
    const MainWindowControls& Controls() const { return controls_; }
    // The child of the main window with this class and text, or null.
    HWND ChildWithText(const std::string& className, const std::string& text) const;

    // Returns once the program's window thread has taken every message sent before.
    void Sync() const;
    // Presses Generate as a mouse click would; the memo fills after the program handles it.
    void PressGenerate() const;
    // Waits for the memo to hold `text`; true if it came.
    bool WaitForCode(const std::string& text) const;
    bool ShowsMessageBox() const;

    // The control that has the keyboard focus in the program.
    HWND FocusedControl() const;
    // Makes the main window the one that takes the keyboard's input; true if it did.
    bool BringToFront() const;

private:
    driver::Program program_;
    HWND mainWindow_ = nullptr;
    DWORD windowThread_ = 0;
    MainWindowControls controls_;
};

// An edit box's selection as first and past-the-last character.
std::pair<int, int> Selection(HWND edit);
bool Checked(HWND checkBox);

// A key pressed and released through the system's input queue, with Shift held if asked.
void PressKey(WORD virtualKey, bool withShift = false);

inline const char* const initialRealAddress = "yourname@example.com";
inline const char* const initialFakeAddress = "harvest.me@spamtrap.invalid";
inline const char* const initialLinkText = "some text here or your e-mail address";
