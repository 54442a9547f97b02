// Every way the user or the system ends the program ends it quietly, with exit code 0.
#include "FrameSupport.h"
#include "driver/CaseName.h"

#include <gtest/gtest.h>

namespace {

using driver::Program;
using frame::FrameWindows;

struct EndingCase {
    const char* name;
    void (*end)(const Program& program, const FrameWindows& windows);
};

void ClickExit(const Program&, const FrameWindows& windows) {
    const HWND exitButton = driver::ChildWithText(windows.main, "TButton", "Exit");
    ASSERT_NE(nullptr, exitButton);
    PostMessageA(exitButton, BM_CLICK, 0, 0);
}

void CloseMainWindow(const Program&, const FrameWindows& windows) {
    PostMessageA(windows.main, WM_CLOSE, 0, 0);
}

// The close box, Alt+F4 and Close on the window menu.
void CloseCommandToMainWindow(const Program&, const FrameWindows& windows) {
    PostMessageA(windows.main, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Close on the taskbar button's menu.
void CloseApplicationWindow(const Program&, const FrameWindows& windows) {
    PostMessageA(windows.application, WM_CLOSE, 0, 0);
}

void CloseCommandToApplicationWindow(const Program&, const FrameWindows& windows) {
    PostMessageA(windows.application, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// As the system does at log-off: asks every top-level window, then tells every one.
void EndSession(const Program& program, const FrameWindows&) {
    // Converted on purpose: in a 32-bit LPARAM the flag's top bit is the sign bit.
    const auto logOff = static_cast<LPARAM>(ENDSESSION_LOGOFF);
    const std::vector<HWND> windows = program.TopLevelWindows();
    for (HWND window : windows)
        EXPECT_TRUE(SendMessageA(window, WM_QUERYENDSESSION, 0, logOff))
            << driver::ClassName(window);
    for (HWND window : windows)
        SendMessageA(window, WM_ENDSESSION, TRUE, logOff);
}

class Ending : public testing::TestWithParam<EndingCase> {};

TEST_P(Ending, EndsTheProgramWithExitCodeZeroAndNoMessageBox) {
    Program program(driver::ProgramPath());
    const FrameWindows windows = frame::WaitForFrame(program);
    ASSERT_NE(nullptr, windows.main);
    ASSERT_TRUE(driver::WaitUntil([&] { return IsWindowVisible(windows.main) != FALSE; }));

    GetParam().end(program, windows);

    const frame::Ending ending = frame::WaitForEndingOrMessageBox(program);
    EXPECT_EQ(nullptr, ending.messageBox) << driver::MessageBoxText(ending.messageBox);
    EXPECT_EQ(0u, ending.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramEnds, Ending,
    testing::Values(EndingCase{"ExitButton", ClickExit},
                    EndingCase{"CloseToMainWindow", CloseMainWindow},
                    EndingCase{"CloseCommandToMainWindow", CloseCommandToMainWindow},
                    EndingCase{"CloseToApplicationWindow", CloseApplicationWindow},
                    EndingCase{"CloseCommandToApplicationWindow", CloseCommandToApplicationWindow},
                    EndingCase{"EndOfSession", EndSession}),
    driver::CaseName());

} // namespace
