// A failure inside a handler: the program shows it in a modal error box and goes on.
#include "FrameSupport.h"

#include "linkcode/linkcode.h"

#include <gtest/gtest.h>

namespace {

using driver::Program;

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
    const RECT rect = driver::WindowRectOf(control);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    int red = 0;
    const auto* pixels = static_cast<const RGBQUAD*>(bits);
    for (int i = 0; i < width * height; ++i)
        if (pixels[i].rgbRed > 160 && pixels[i].rgbGreen < 96 && pixels[i].rgbBlue < 96)
            ++red;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return red;
}

bool MessageBoxShown(const Program& program) {
    for (HWND window : program.TopLevelWindows())
        if (driver::ClassName(window) == "#32770" && IsWindowVisible(window))
            return true;
    return false;
}

TEST(FailureBox, HeldClipboardFailsGenerateWithAnErrorBoxAndTheProgramGoesOn) {
    Program program(driver::ProgramPath());
    const frame::FrameWindows windows = frame::WaitForFrame(program);
    ASSERT_NE(nullptr, windows.main);
    ASSERT_TRUE(driver::WaitUntil([&] { return IsWindowVisible(windows.main) != FALSE; }));
    const HWND generate = frame::ChildWithText(windows.main, "TButton", "Generate HTML code");
    const HWND memo = driver::ChildOfClass(windows.main, "TMemo");
    const HWND real = frame::ChildWithText(windows.main, "TEdit", "yourname@example.com");
    const HWND fake = frame::ChildWithText(windows.main, "TEdit", "harvest.me@spamtrap.invalid");
    const HWND text =
        frame::ChildWithText(windows.main, "TEdit", "some text here or your e-mail address");
    ASSERT_TRUE(generate && memo && real && fake && text);
    const std::string code =
        BuildLinkCode(driver::Text(real), driver::Text(fake), driver::Text(text));

    driver::SetClipboardText(heldText);
    HeldClipboard clipboard;
    ASSERT_TRUE(clipboard.Held());
    PostMessageA(generate, BM_CLICK, 0, 0);

    const HWND box = driver::WaitForMessageBox(program);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Mirevox", driver::Text(box));
    EXPECT_EQ("Cannot open clipboard.", driver::MessageBoxText(box));
    const HWND icon = IconControl(box);
    ASSERT_NE(nullptr, icon);
    EXPECT_NE(0, SendMessageA(icon, STM_GETICON, 0, 0));
    EXPECT_GT(RedPixelsShownIn(icon), 20);
    EXPECT_FALSE(IsWindowEnabled(windows.main));
    EXPECT_EQ(code, driver::Text(memo));

    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(driver::WaitUntil([&] {
        return !IsWindow(box) && IsWindowEnabled(windows.main) &&
               frame::ActiveWindowOfThread(windows.main) == windows.main;
    }));
    EXPECT_EQ(heldText, clipboard.Text());

    clipboard.Release();
    const DWORD sequence = GetClipboardSequenceNumber();
    PostMessageA(generate, BM_CLICK, 0, 0);
    ASSERT_TRUE(driver::WaitUntil([&] { return GetClipboardSequenceNumber() != sequence; }));
    EXPECT_EQ(driver::Text(memo), driver::ClipboardText());
    EXPECT_EQ(code, driver::Text(memo));
    EXPECT_FALSE(MessageBoxShown(program));
}

} // namespace
