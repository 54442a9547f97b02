// A failure inside a handler: the program shows it in a modal error box and goes on.
#include "driver/RunningMirevox.h"
#include "driver/ScreenCapture.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* heldText = "put here by the driver";

// Keeps the clipboard open, as another program that has it would.
class HeldClipboard {
public:
    HeldClipboard()
        : owner_(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                 nullptr)) {
        held_ = OpenClipboard(owner_) != FALSE;
    }
    ~HeldClipboard() {
        Release();
        DestroyWindow(owner_);
    }
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

    bool Held() const { return held_; }
    std::string Text() const {
        std::string text;
        if (HANDLE data = GetClipboardData(CF_TEXT))
            if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
                text = bytes;
                GlobalUnlock(data);
            }
        return text;
    }
    void Release() {
        if (held_)
            CloseClipboard();
        held_ = false;
    }

private:
    HWND owner_;
    bool held_ = false;
};

// The visible static control of a message box that shows its icon.
HWND IconControl(HWND box) {
    for (HWND child : driver::Children(box)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
        if (lstrcmpiA(driver::ClassName(child).c_str(), "Static") == 0 &&
            (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

// The error icon is the red one: the warning icon is yellow, information and question blue.
int RedPixelsShownIn(HWND control) {
    const driver::ScreenImage shown = driver::CaptureScreen(driver::WindowRectOf(control));
    int red = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const COLORREF pixel = shown.Pixel(x, y);
            red += GetRValue(pixel) > 160 && GetGValue(pixel) < 96 && GetBValue(pixel) < 96;
        }
    return red;
}

TEST(FailureBox, HeldClipboardFailsGenerateWithAnErrorBoxAndTheProgramGoesOn) {
    driver::RunningMirevox program;
    const HWND main = program.MainWindow();
    const HWND memo = program.Controls().code;
    // The edit boxes hold the initial texts: they were found by them.
    const std::string code = driver::InitialCode();

    driver::SetClipboardText(heldText);
    HeldClipboard clipboard;
    ASSERT_TRUE(clipboard.Held());
    program.PressGenerate();

    const HWND box = driver::WaitForMessageBox(program.Process());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Mirevox", driver::Text(box));
    EXPECT_EQ("Cannot open clipboard.", driver::MessageBoxText(box));
    const HWND icon = IconControl(box);
    ASSERT_NE(nullptr, icon);
    EXPECT_NE(0, SendMessageA(icon, STM_GETICON, 0, 0));
    EXPECT_GT(RedPixelsShownIn(icon), 20);
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_EQ(code, driver::Text(memo));

    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(driver::WaitUntil([&] {
        return !IsWindow(box) && IsWindowEnabled(main) &&
               driver::InputStateOf(main).hwndActive == main;
    }));
    EXPECT_EQ(heldText, clipboard.Text());

    clipboard.Release();
    const DWORD sequence = GetClipboardSequenceNumber();
    program.PressGenerate();
    ASSERT_TRUE(driver::WaitUntil([&] { return GetClipboardSequenceNumber() != sequence; }));
    EXPECT_EQ(driver::Text(memo), driver::ClipboardText());
    EXPECT_EQ(code, driver::Text(memo));
    EXPECT_FALSE(program.ShowsMessageBox());
}

} // namespace
