// The About box from outside: its look, the ways it closes, where it opens, and the end of
// the user's session while it is open.
#include "MainWindow.h"
#include "Version.h"
#include "driver/CaseName.h"
#include "driver/RunningMirevox.h"
#include "driver/ScreenCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using driver::ScreenImage;

const std::string aboutText = "Mirevox\r\nversion " MIREVOX_SHORT_VERSION "\r\n" MIREVOX_HOST;

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        application_ = program_.Process().WaitForWindow("TApplication");
        ASSERT_NE(application_, nullptr);
        ASSERT_TRUE(driver::WaitUntil([&] { return GetForegroundWindow() == main_; }));
    }

    // Presses About and waits for the box to show; null if it does not.
    HWND OpenAbout() {
        PostMessageA(program_.Controls().about, BM_CLICK, 0, 0);
        HWND box = program_.Process().WaitForWindow("TMessageForm");
        if (!box || !driver::WaitUntil([&] { return IsWindowVisible(box) != FALSE; }))
            return nullptr;
        return box;
    }

    driver::RunningMirevox program_;
    const HWND main_ = program_.MainWindow();
    HWND application_ = nullptr;
};

std::vector<std::string> ChildDescriptions(HWND window) {
    std::vector<std::string> descriptions;
    for (HWND child : driver::Children(window))
        descriptions.push_back(driver::ClassName(child) + " " + driver::Text(child));
    std::sort(descriptions.begin(), descriptions.end());
    return descriptions;
}

TEST_F(AboutBox, IsAnOwnedDialogWithTheVersionTextAndOneOkButton) {
    HWND box = OpenAbout();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(driver::Text(box), "Information");
    // Owned by the application window: no taskbar button of its own.
    EXPECT_EQ(GetWindow(box, GW_OWNER), application_);
    EXPECT_EQ(GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);

    const LONG_PTR frame =
        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
    EXPECT_EQ(GetWindowLongPtrA(box, GWL_STYLE) & frame, WS_CAPTION | WS_SYSMENU);
    EXPECT_NE(GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
    EXPECT_EQ(SendMessageA(box, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessageA(box, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(GetClassLongPtrA(box, GCLP_HICON), 0u);

    EXPECT_EQ(ChildDescriptions(box),
              (std::vector<std::string>{"TButton OK", "TLabel " + aboutText}));
}

// What of the box is on the screen: the information icon somewhere in the column left of
// the text, the text's background and ink, and the button's face.
struct PaintedBox {
    bool icon = false;
    int textBackground = 0;
    int textInk = 0;
    int buttonFace = 0;
};

PaintedBox PaintedBoxOf(HWND box, const ScreenImage& image) {
    POINT client{0, 0};
    ClientToScreen(box, &client);
    const RECT window = driver::WindowRectOf(box);
    const auto inImage = [&](RECT rect) {
        OffsetRect(&rect, client.x - window.left, client.y - window.top);
        return rect;
    };
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    const auto backgroundPixels = [&](const RECT& area) {
        int found = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                found += image.Pixel(static_cast<int>(x), static_cast<int>(y)) == background;
        return found;
    };
    const RECT textInClient = driver::ChildRect(driver::ChildOfClass(box, "TLabel"));
    const RECT text = inImage(textInClient);
    const RECT button = inImage(driver::ChildRect(driver::ChildOfClass(box, "TButton")));
    const int iconSize = GetSystemMetrics(SM_CXICON);
    const HICON information = LoadIconA(nullptr, MAKEINTRESOURCEA(32516)); // IDI_ASTERISK
    // Wholly left of the text, its top no lower than the text's bottom.
    const RECT iconCorners = inImage({0, 0, textInClient.left - iconSize + 1, textInClient.bottom});

    PaintedBox seen;
    seen.icon = driver::ContainsAt(image, driver::DrawnIcon(information, iconSize, background),
                                   iconCorners);
    seen.textBackground = backgroundPixels(text);
    seen.textInk = (text.right - text.left) * (text.bottom - text.top) - seen.textBackground;
    seen.buttonFace = backgroundPixels(button);
    return seen;
}

// Captures the box as it is on the screen, leaves the picture in the build's screenshots
// folder, and finds the information icon painted in the column left of the text.
TEST_F(AboutBox, ShowsTheInformationIconLeftOfTheText) {
    HWND box = OpenAbout();
    ASSERT_NE(box, nullptr);
    const RECT button = driver::ChildRect(driver::ChildOfClass(box, "TButton"));
    const int faceEnough = (button.right - button.left) * (button.bottom - button.top) / 2;
    ScreenImage image;
    PaintedBox painted;
    // The box reaches the screen a moment after it shows, and its controls paint one by one.
    driver::WaitUntil(
        [&] {
            image = driver::CaptureScreen(driver::WindowRectOf(box));
            painted = PaintedBoxOf(box, image);
            return painted.icon && painted.textBackground > 0 && painted.textInk > 0 &&
                   painted.buttonFace > faceEnough;
        },
        5s);
    EXPECT_TRUE(painted.icon) << "no information icon left of the text";
    EXPECT_GT(painted.textBackground, 0) << "the text's background is not painted";
    EXPECT_GT(painted.textInk, 0) << "no text painted";
    EXPECT_GT(painted.buttonFace, faceEnough) << "the button face is not painted";

    EXPECT_TRUE(driver::SaveBitmap(image, driver::ScreenshotPath("about.bmp")));
}

// Where a window of this size stands when centred on `screen`.
POINT CentredCorner(const RECT& screen, const RECT& window) {
    return {screen.left + (screen.right - screen.left - (window.right - window.left)) / 2,
            screen.top + (screen.bottom - screen.top - (window.bottom - window.top)) / 2};
}

// The second and later boxes open centred too, wherever the previous one was moved to.
TEST_F(AboutBox, OpensCentredOnTheMonitorOfTheActiveWindowEachTime) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(main_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const auto expectCentred = [&](HWND box) {
        const RECT rect = driver::WindowRectOf(box);
        const POINT centred = CentredCorner(monitor.rcMonitor, rect);
        EXPECT_NEAR(rect.left, centred.x, 1);
        EXPECT_NEAR(rect.top, centred.y, 1);
    };

    HWND first = OpenAbout();
    ASSERT_NE(first, nullptr);
    expectCentred(first);
    SetWindowPos(first, nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::WindowRectOf(first).left == 7; }));
    PostMessageA(driver::ChildOfClass(first, "TButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(driver::WaitUntil([&] { return !IsWindow(first); }));

    HWND second = OpenAbout();
    ASSERT_NE(second, nullptr);
    expectCentred(second);
}

TEST_F(AboutBox, EndingTheSessionWhileItIsOpenEndsTheProgramCleanly) {
    ASSERT_NE(OpenAbout(), nullptr);
    EXPECT_EQ(SendMessageA(application_, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(application_, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(program_.Process().WaitForExit(5s), 0u);
}

void PressKeyIn(HWND window, WORD key) {
    ASSERT_TRUE(driver::BringToFront(window));
    ASSERT_TRUE(driver::PressKey(key));
}

struct Closing {
    const char* name;
    void (*close)(HWND box);
};

void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.name;
}

const Closing closings[] = {
    {"OkButton",
     [](HWND box) { PostMessageA(driver::ChildOfClass(box, "TButton"), BM_CLICK, 0, 0); }},
    {"EnterKey", [](HWND box) { PressKeyIn(box, VK_RETURN); }},
    {"EscapeKey", [](HWND box) { PressKeyIn(box, VK_ESCAPE); }},
    {"CloseBox", [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"CloseMessage", [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); }},
    // Sent, not posted: the box's loop must notice a close it handles while it looks at the
    // queue, with nothing else arriving to wake it.
    {"SentCloseMessage",
     [](HWND box) {
         DWORD_PTR result = 0;
         SendMessageTimeoutA(box, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result);
     }},
};

class AboutBoxClosing : public AboutBox, public ::testing::WithParamInterface<Closing> {};

// Modal while open; once closed the main window is back in charge and nothing the user
// entered or copied has changed.
TEST_P(AboutBoxClosing, ReturnsToTheUntouchedMainWindow) {
    program_.PressGenerate();
    ASSERT_TRUE(program_.WaitForCode(driver::InitialCode()));
    driver::SetClipboardText("on the clipboard before About");
    const std::vector<std::string> before = mainwindow::UserState(main_);

    HWND box = OpenAbout();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(IsWindowEnabled(main_));
    GetParam().close(box);

    EXPECT_TRUE(driver::WaitUntil([&] { return !IsWindow(box); }, 5s)) << "still open";
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_TRUE(driver::WaitUntil([&] { return GetForegroundWindow() == main_; }, 5s))
        << "active: " << driver::ClassName(GetForegroundWindow());
    EXPECT_EQ(mainwindow::UserState(main_), before);
    EXPECT_TRUE(program_.Process().Running());
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxClosing, ::testing::ValuesIn(closings), driver::CaseName());

} // namespace
