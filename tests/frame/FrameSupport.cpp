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

HWND ChildWithText(HWND parent, const std::string& className, const std::string& text) {
    for (HWND child : driver::Children(parent))
        if (driver::ClassName(child) == className && driver::Text(child) == text)
            return child;
    return nullptr;
}

std::vector<std::string> ChildTexts(HWND parent) {
    std::vector<std::string> texts;
    for (HWND child : driver::Children(parent))
        texts.push_back(driver::Text(child));
    return texts;
}

HWND ActiveWindowOfThread(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndActive;
}

Ending WaitForEndingOrMessageBox(driver::Program& program) {
    Ending ending;
    driver::WaitUntil([&] {
        if (!program.Running())
            return true;
        for (HWND window : program.TopLevelWindows())
            if (driver::ClassName(window) == "#32770" && IsWindowVisible(window)) {
                ending.messageBox = window;
                return true;
            }
        return false;
    });
    if (!ending.messageBox)
        ending.exitCode = program.WaitForExit(std::chrono::milliseconds(0));
    return ending;
}

TemporaryDirectory::TemporaryDirectory() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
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
