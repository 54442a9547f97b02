// A running Mirevox with its main window shown: the controls the tests work on, found by
// their texts, and the Generate command that they press.
#pragma once

#include "Driver.h"

#include <string>

namespace driver {

inline const char* const initialRealAddress = "yourname@example.com";
inline const char* const initialFakeAddress = "harvest.me@spamtrap.invalid";
inline const char* const initialLinkText = "some text here or your e-mail address";
// What Generate makes of the initial texts.
std::string InitialCode();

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

    Program& Process() { return program_; }
    HWND MainWindow() const { return mainWindow_; }
    const MainWindowControls& Controls() const { return controls_; }

    // Returns once the program's window thread has taken every message sent before.
    void Sync() const;
    // Presses Generate as a mouse click would; the memo fills after the program handles it.
    void PressGenerate() const;
    // Waits for the memo to hold `text`; true if it came.
    bool WaitForCode(const std::string& text) const;
    // Hidden boxes count too: one that is about to show is as wrong as one shown.
    bool ShowsMessageBox() const;

private:
    Program program_;
    HWND mainWindow_ = nullptr;
    MainWindowControls controls_;
};

} // namespace driver
