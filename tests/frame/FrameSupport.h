// What the frame's tests share: the program's two windows, the windows that stand for it on
// the taskbar, copies of the program under other names, and the way a run ends.
#pragma once

#include "driver/Driver.h"

#include <string>
#include <vector>

namespace frame {

struct FrameWindows {
    HWND application = nullptr; // class TApplication: title, icon, taskbar button
    HWND main = nullptr;        // class TfrmMain
};
FrameWindows WaitForFrame(const driver::Program& program);

// The program's windows that get a taskbar button: visible, unowned, top-level and not
// tool windows.
std::vector<HWND> TaskbarWindows(const driver::Program& program);

std::vector<std::string> ChildTexts(HWND parent);

// How a run came to an end: the exit code, or STILL_ACTIVE with the message box that
// stands in the way.
struct Ending {
    DWORD exitCode = STILL_ACTIVE;
    HWND messageBox = nullptr;
};
Ending WaitForEndingOrMessageBox(driver::Program& program);

// A fresh directory in the temporary directory, removed with the files made in it.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // Copies the built program into the directory as `fileName`; returns the copy's path.
    std::string CopyOfProgram(const std::string& fileName);

private:
    std::string path_;
    std::vector<std::string> files_;
};

} // namespace frame
