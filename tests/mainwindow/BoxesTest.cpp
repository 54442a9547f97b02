// The memo shows the code for reading and copying only; the edit boxes take texts of any
// length.
#include "driver/CaseName.h"
#include "driver/RunningMirevox.h"
#include "driver/ScreenCapture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using driver::RunningMirevox;

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

TEST(CodeMemo, IsReadOnlyWrapsAndHasNoScrollBars) {
    RunningMirevox program;
    const DWORD style = StyleOf(program.Controls().code);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_FALSE(style & ES_AUTOHSCROLL) << "a memo that scrolls sideways does not wrap";
    EXPECT_FALSE(style & WS_HSCROLL);
    EXPECT_FALSE(style & WS_VSCROLL);
}

TEST(CodeMemo, KeepsTheWindowColourThoughReadOnly) {
    RunningMirevox program;
    program.Sync();
    const RECT memo = driver::WindowRectOf(program.Controls().code);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Declared outside the lambda so that the failure message can print the colour of the last
    // poll.
    COLORREF shown = 0;
    // The memo is empty and unfocused: its middle shows nothing but its background.
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            // The point is counted from the memo's own corner, not the screen's: for a memo from
            // 100 to 300 across, x is 100. The capture is repeated because painting may lag behind
            // the window's creation.
            shown = driver::CaptureScreen(memo).Pixel((memo.right - memo.left) / 2,
                                                      (memo.bottom - memo.top) / 2);
            return shown == window;
        },
        std::chrono::seconds(3)))
        << std::hex << "shows 0x" << shown << ", the window colour is 0x" << window;
}

struct Change {
    const char* name;
    UINT message;
    WPARAM wParam;
};

// GoogleTest prints a parameter through this operator; without it a failure would list the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Change& change) {
    return out << change.name;
}

class CodeMemoChange : public ::testing::TestWithParam<Change> {};

TEST_P(CodeMemoChange, LeavesTheCodeAsItIs) {
    RunningMirevox program;
    const HWND memo = program.Controls().code;
    const std::string code = driver::InitialCode();
    program.PressGenerate();
    ASSERT_TRUE(program.WaitForCode(code));
    // Differs from the code, so a paste that got through would show in the memo's text.
    driver::SetClipboardText("pasted");
    // Cut and Clear act on the selection. With nothing selected they would change nothing even in
    // a writable box, and the test would prove nothing.
    SendMessageA(memo, EM_SETSEL, 0, 10);

    PostMessageA(memo, GetParam().message, GetParam().wParam, 0);
    // Posted after the change, so once it shows the change has been handled.
    PostMessageA(memo, EM_SETSEL, 2, 3);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::Selection(memo) == std::make_pair(2, 3); }));
    EXPECT_EQ(driver::Text(memo), code);
}

INSTANTIATE_TEST_SUITE_P(Messages, CodeMemoChange,
                         ::testing::Values(Change{"TypedCharacter", WM_CHAR, 'x'},
                                           Change{"Paste", WM_PASTE, 0}, Change{"Cut", WM_CUT, 0},
                                           Change{"Clear", WM_CLEAR, 0}),
                         driver::CaseName());

TEST(EditBoxes, HaveNoLengthLimitOfTheirOwn) {
    RunningMirevox program;
    const HWND boxes[] = {program.Controls().realAddress, program.Controls().fakeAddress,
                          program.Controls().linkText};
    // An edit control starts with a limit of some tens of thousands of characters, so a box left
    // at its default fails here. The cast to an unsigned type keeps a limit above 0x7FFFFFFF from
    // comparing as negative.
    for (HWND box : boxes)
        EXPECT_GE(static_cast<DWORD>(SendMessageA(box, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu)
            << driver::Text(box);
}

} // namespace
