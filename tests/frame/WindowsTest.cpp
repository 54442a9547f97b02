// The program's windows: the main window and the application window that stands for the
// program on the taskbar, its title, the start-up show request, minimising and restoring.
#include "FrameSupport.h"
#include "Version.h"

#include <gtest/gtest.h>

namespace {

using driver::Program;
using frame::FrameWindows;

// The main window's outer size as its description gives it.
constexpr int designedWidth = 546;
constexpr int designedHeight = 381;

// Works on the whole primary screen, taskbar included, not on the work area. Integer division
// drops a half pixel: at 1920 by 1080 left is (1920 - 546) / 2 = 687 and top is (1080 - 381) / 2 =
// 349, so the rectangle ends at 1233 and 730.
RECT CentredOnScreen() {
    const int left = (GetSystemMetrics(SM_CXSCREEN) - designedWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - designedHeight) / 2;
    return {left, top, left + designedWidth, top + designedHeight};
}

// Compares edge by edge, so that a failure names the edge that is off.
void ExpectSameRect(const RECT& expected, const RECT& actual) {
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

// A minimised window still counts as visible to IsWindowVisible, so visibility alone would not do.
bool ShownNormally(HWND window) {
    return IsWindowVisible(window) && !IsIconic(window) && !IsZoomed(window);
}

// Minimised, the program stands on the taskbar by its application window alone, the main
// window hidden; restoring the application window brings the main window back.
void MinimisedUntilRestored(const Program& program, const FrameWindows& windows) {
    ASSERT_TRUE(driver::WaitUntil([&] { return IsIconic(windows.application) != FALSE; }));
    EXPECT_FALSE(IsWindowVisible(windows.main));
    EXPECT_EQ(std::vector<HWND>{windows.application}, frame::TaskbarWindows(program));

    // The request goes to the application window, since the main window is hidden at this point;
    // the wait then watches the main window for the effect.
    SendMessageA(windows.application, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(driver::WaitUntil([&] { return ShownNormally(windows.main); }));
    EXPECT_FALSE(IsIconic(windows.application));
}

TEST(ProgramWindows, MainWindowIsOwnedByTheOneWindowOnTheTaskbar) {
    Program program(driver::ProgramPath());
    const FrameWindows windows = frame::WaitForFrame(program);
    ASSERT_NE(nullptr, windows.main);
    ASSERT_NE(nullptr, windows.application);
    // TaskbarWindows counts visible windows only. Asked before the main window shows, it could
    // miss a second taskbar window and pass too early.
    ASSERT_TRUE(driver::WaitUntil([&] { return IsWindowVisible(windows.main) != FALSE; }));

    EXPECT_EQ("Mirevox " MIREVOX_SHORT_VERSION, driver::Text(windows.main));
    EXPECT_EQ("Mirevox", driver::Text(windows.application));
    EXPECT_EQ(windows.application, GetWindow(windows.main, GW_OWNER));
    EXPECT_EQ(std::vector<HWND>{windows.application}, frame::TaskbarWindows(program));
}

struct TitleCase {
    const char* fileName;
    const char* title;
};

// The expected title is the file name up to its first dot, with the first letter as it stands and
// the rest in lower case: "aBC.exe" gives "abc", "A.B.C.exe" gives "A".
class TitleFromFileName : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleFromFileName, ApplicationWindowIsTitledAfterTheProgramFile) {
    ASSERT_EQ(GetACP(), 1252u) << "the accented cases are written in code page 1252";
    // Declared before the program so that it is destroyed after it: Windows does not delete an
    // executable that is still running.
    frame::TemporaryDirectory directory;
    Program program(directory.CopyOfProgram(GetParam().fileName));
    const HWND application = program.WaitForWindow("TApplication");
    ASSERT_NE(nullptr, application);
    EXPECT_EQ(GetParam().title, driver::Text(application));
}

// Accented names in the ANSI code page (1252 here), the one the file name comes in.
INSTANTIATE_TEST_SUITE_P(ProgramWindows, TitleFromFileName,
                         testing::Values(TitleCase{"ABC.EXE", "Abc"}, TitleCase{"aBC.exe", "abc"},
                                         TitleCase{"A.B.C.exe", "A"},
                                         TitleCase{"Mir\xe9vox.exe", "Mir\xe9vox"},
                                         TitleCase{"\xc9"
                                                   "COLE.exe",
                                                   "\xc9"
                                                   "cole"}));

TEST(ShowRequest, MaximisedRequestMaximisesTheMainWindow) {
    Program program(driver::ProgramPath(), SW_SHOWMAXIMIZED);
    const FrameWindows windows = frame::WaitForFrame(program);
    ASSERT_NE(nullptr, windows.main);
    // The window can exist before it is shown, so both states are polled together instead of being
    // read once.
    EXPECT_TRUE(
        driver::WaitUntil([&] { return IsWindowVisible(windows.main) && IsZoomed(windows.main); }));
}

TEST(ShowRequest, MinimisedRequestLeavesOnlyTheMinimisedApplicationWindowUntilRestored) {
    Program program(driver::ProgramPath(), SW_SHOWMINNOACTIVE);
    const FrameWindows windows = frame::WaitForFrame(program);
    ASSERT_NE(nullptr, windows.main);
    // A failed ASSERT inside the helper leaves only the helper. This wrapper ends the test as
    // well, so the rectangle of a window that never came back is not compared.
    ASSERT_NO_FATAL_FAILURE(MinimisedUntilRestored(program, windows));
    // Starting minimised must not cost the window its place: once restored it stands where a
    // normal start puts it.
    ExpectSameRect(CentredOnScreen(), driver::WindowRectOf(windows.main));
    EXPECT_EQ(std::vector<HWND>{windows.application}, frame::TaskbarWindows(program));
}

class NormalShowRequest : public testing::TestWithParam<int> {};

// SW_SHOWMINIMIZED is among the cases: unlike SW_SHOWMINNOACTIVE in the test above, it is expected
// to end in a normally shown window.
TEST_P(NormalShowRequest, MainWindowIsShownNormallyInTheMiddleOfTheScreen) {
    Program program(driver::ProgramPath(), GetParam());
    const FrameWindows windows = frame::WaitForFrame(program);
    ASSERT_NE(nullptr, windows.main);
    ASSERT_TRUE(driver::WaitUntil([&] { return ShownNormally(windows.main); }));
    ExpectSameRect(CentredOnScreen(), driver::WindowRectOf(windows.main));
}

// -1: no show request in the start-up information at all.
INSTANTIATE_TEST_SUITE_P(ShowRequest, NormalShowRequest, testing::Values(-1, SW_SHOWMINIMIZED));

TEST(Minimising, MainWindowHidesBehindTheMinimisedApplicationWindowAndComesBackUnchanged) {
    Program program(driver::ProgramPath());
    const FrameWindows windows = frame::WaitForFrame(program);
    ASSERT_NE(nullptr, windows.main);
    ASSERT_TRUE(driver::WaitUntil([&] { return ShownNormally(windows.main); }));
    // Taken only once the window is shown normally, so that the comparison at the end starts from
    // a settled state.
    const RECT before = driver::WindowRectOf(windows.main);
    const std::string captionBefore = driver::Text(windows.main);
    const std::vector<std::string> textsBefore = frame::ChildTexts(windows.main);

    // The main window gets the command, yet the helper expects the application window to become
    // the minimised one.
    SendMessageA(windows.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_NO_FATAL_FAILURE(MinimisedUntilRestored(program, windows));
    ExpectSameRect(before, driver::WindowRectOf(windows.main));
    EXPECT_EQ(captionBefore, driver::Text(windows.main));
    // Comparing the vectors also checks the number and the order of the child windows' texts.
    EXPECT_EQ(textsBefore, frame::ChildTexts(windows.main));
}

} // namespace
