/*
 * Looks at a running program's windows from outside and makes copies of the program under chosen
 * file names. The window functions take their handles from the driver and keep nothing between
 * calls. A TemporaryDirectory records each copy once it is made; its destructor deletes those
 * copies first and the directory last, because Windows removes only an empty directory.
 */
#include "FrameSupport.h"

#include <stdexcept>

namespace frame {

FrameWindows WaitForFrame(const driver::Program& program) {
    return {program.WaitForWindow("TApplication"), program.WaitForWindow("TfrmMain")};
}

std::vector<HWND> TaskbarWindows(const driver::Program& program) {
    std::vector<HWND> found;
    for (HWND window : program.TopLevelWindows()) {
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
        if (IsWindowVisible(window) && !GetWindow(window, GW_OWNER) &&
            !(exStyle & WS_EX_TOOLWINDOW))
            found.push_back(window);
    }
    return found;
}

std::vector<std::string> ChildTexts(HWND parent) {
    std::vector<std::string> texts;
    for (HWND child : driver::Children(parent))
        texts.push_back(driver::Text(child));
    return texts;
}

Ending WaitForEndingOrMessageBox(driver::Program& program) {
    Ending ending;
    // Either event stops the wait. When the program has ended, messageBox is still null from the
    // earlier polls, and that null is what selects reading the exit code below.
    driver::WaitUntil([&] {
        if (!program.Running())
            return true;
        ending.messageBox = driver::ShownMessageBox(program);
        return ending.messageBox != nullptr;
    });
    if (!ending.messageBox)
        ending.exitCode = program.WaitForExit(std::chrono::milliseconds(0));
    return ending;
}

TemporaryDirectory::TemporaryDirectory() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // Shared by all objects in the process: the second directory of process 1234 ends in "1234-2"
    // and cannot clash with the first.
    static int made = 0;
    path_ = std::string(temp) + "mirevox-frame-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++made);
    if (!CreateDirectoryA(path_.c_str(), nullptr))
        throw std::runtime_error("cannot create " + path_);
}

TemporaryDirectory::~TemporaryDirectory() {
    for (const std::string& file : files_)
        DeleteFileA(file.c_str());
    RemoveDirectoryA(path_.c_str());
}

std::string TemporaryDirectory::CopyOfProgram(const std::string& fileName) {
    const std::string copy = path_ + "\\" + fileName;
    if (!CopyFileA(driver::ProgramPath().c_str(), copy.c_str(), TRUE))
        throw std::runtime_error("cannot copy the program to " + copy);
    files_.push_back(copy);
    return copy;
}

} // namespace frame
