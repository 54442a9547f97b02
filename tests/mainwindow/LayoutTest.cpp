// The main window's layout on screens of different density: the window keeps its outer
// size, the controls follow the height of a digit in the font the density calls for.
#include "driver/RunningMirevox.h"
#include "driver/ScreenCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <ostream>

namespace {

using driver::initialFakeAddress;
using driver::initialLinkText;
using driver::initialRealAddress;

// Outer size in pixels, borders and caption included. It is expected unchanged at every density,
// while the controls inside grow or shrink.
constexpr int windowWidth = 546;
constexpr int windowHeight = 381;
// The digit height that the design's coordinates are meant for.
constexpr int designDigitHeight = 16;

// Where a control's expected size comes from: Designed scales all four edges, EditLine scales the
// width but takes the height from the font, and Text takes both from the extent of the control's
// own text.
enum class Sizing { Designed, EditLine, Text };

// The class name and text also serve to find the control in the running window, so they must match
// what it shows there.
struct DesignedControl {
    const char* className;
    const char* text;
    int left, top, width, height;
    Sizing sizing;
};

// Positions and sizes as the form description stores them.
const DesignedControl designedControls[] = {
    {"TEdit", initialLinkText, 8, 96, 521, 24, Sizing::EditLine},
    {"TEdit", initialRealAddress, 8, 48, 281, 24, Sizing::EditLine},
    {"TLabel", "REAL e-mail address:", 8, 32, 131, 16, Sizing::Text},
    {"TLabel", "Text (may contain e-mail address):", 8, 80, 205, 16, Sizing::Text},
    {"TButton", "Generate HTML code", 368, 304, 161, 33, Sizing::Designed},
    {"TMemo", "", 8, 144, 521, 121, Sizing::Designed},
    {"TLabel", "Generated spam-bot safe HTML code:", 8, 128, 230, 16, Sizing::Text},
    {"TCheckBox", "Auto copy generated HTML code to clipboard", 8, 272, 521, 17, Sizing::Designed},
    {"TButton", "Exit", 264, 304, 99, 33, Sizing::Designed},
    {"TButton", "About", 8, 301, 99, 33, Sizing::Designed},
    {"TLabel", "Fake e-mail address:", 296, 32, 127, 16, Sizing::Text},
    {"TEdit", initialFakeAddress, 296, 48, 233, 24, Sizing::EditLine},
};

// Kept out of the table because this label is expected to span the client area instead of having a
// designed rectangle.
const char* const linkLabelText = "click here to visit our web-site at " MIREVOX_HOST;
// Negative, as in LOGFONT: the height of the characters without the internal leading. It is scaled
// like a coordinate, so a digit height of 13 gives -10.56, rounded to -11.
constexpr int linkLabelFontHeight = -13;

// A font as the program's form description names it, made in this process to measure with.
class MeasuringFont {
public:
    MeasuringFont(int height, bool underline) {
        LOGFONTA description{};
        description.lfHeight = height;
        description.lfWeight = FW_NORMAL;
        description.lfUnderline = underline ? TRUE : FALSE;
        description.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(description.lfFaceName, "MS Sans Serif", LF_FACESIZE);
        font_ = CreateFontIndirectA(&description);
        screen_ = GetDC(nullptr);
        // The font that was selected before is kept, because GDI wants it back in the context
        // before the new one is deleted.
        previous_ = SelectObject(screen_, font_);
    }
    ~MeasuringFont() {
        // The order matters: the font leaves the context first, then the context is released, and
        // only then is the font no longer in use and free to be deleted.
        SelectObject(screen_, previous_);
        ReleaseDC(nullptr, screen_);
        DeleteObject(font_);
    }
    // A copy would release the same context and delete the same font a second time.
    MeasuringFont(const MeasuringFont&) = delete;
    MeasuringFont& operator=(const MeasuringFont&) = delete;

    SIZE Extent(const std::string& text) const {
        SIZE size{};
        GetTextExtentPoint32A(screen_, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }
    int LineHeight() const {
        TEXTMETRICA metrics{};
        GetTextMetricsA(screen_, &metrics);
        return static_cast<int>(metrics.tmHeight);
    }

private:
    HFONT font_ = nullptr;
    HDC screen_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// Scales a design coordinate by the digit height over 16, rounding to the nearest pixel with
// halves away from zero: 8 at a digit height of 13 is 6.5 and gives 7.
int ScaledToDigit(int value, int digitHeight) {
    if (digitHeight == designDigitHeight)
        return value;
    return static_cast<int>(
        std::lround(static_cast<double>(value) * digitHeight / designDigitHeight));
}

RECT ExpectedRect(const DesignedControl& control, int digitHeight, const MeasuringFont& font) {
    const int left = ScaledToDigit(control.left, digitHeight);
    const int top = ScaledToDigit(control.top, digitHeight);
    // The far edges are scaled, not the width and height, and the two can differ by a pixel. With
    // a digit height of 13, the About button's top 301 becomes 245 and its bottom 334 becomes 271,
    // which makes it 26 high, while its height of 33 scaled alone would give 27.
    const RECT designed{left, top, ScaledToDigit(control.left + control.width, digitHeight),
                        ScaledToDigit(control.top + control.height, digitHeight)};
    switch (control.sizing) {
    case Sizing::EditLine:
        // One line of text plus eight border widths: a line of 16 with borders of 1 pixel gives
        // 24, the height in the design.
        return {left, top, designed.right,
                top + font.LineHeight() + 8 * GetSystemMetrics(SM_CYBORDER)};
    case Sizing::Text: {
        // Only the corner is scaled here; the designed width and height play no part, even at the
        // design's own digit height.
        const SIZE extent = font.Extent(control.text);
        return {left, top, left + extent.cx, top + extent.cy};
    }
    case Sizing::Designed:
        break;
    }
    return designed;
}

// RECT has neither a comparison nor a printed form that the test macros could use, so rectangles
// are compared as text, which also makes a failure readable.
std::string Describe(const RECT& rect) {
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")-(" +
           std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
}

bool HasStyle(HWND window, DWORD style) {
    return (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & style) != 0;
}

struct Density {
    int dotsPerInch;
    int fontHeight; // the form font's character height in pixels at this density
};

std::ostream& operator<<(std::ostream& out, const Density& density) {
    return out << density.dotsPerInch << " dpi";
}

class MainWindowLayout : public ::testing::TestWithParam<Density> {};

TEST_P(MainWindowLayout, FollowsTheFontOfTheScreenDensity) {
    const Density density = GetParam();
    // Declared ahead of the program so that the density is set before the program starts, and so
    // that this object is destroyed after it.
    driver::ScreenDensity screenDensity(density.dotsPerInch);
    driver::RunningMirevox program;
    const HWND window = program.MainWindow();

    const RECT outer = driver::WindowRectOf(window);
    EXPECT_EQ(outer.right - outer.left, windowWidth);
    EXPECT_EQ(outer.bottom - outer.top, windowHeight);
    // The window is centred, but its corner never lies off the screen: a width of 640 gives 47,
    // one of 500 would give -23 and is held at 0.
    EXPECT_EQ(outer.left, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - windowWidth) / 2));
    EXPECT_EQ(outer.top, std::max(0, (GetSystemMetrics(SM_CYSCREEN) - windowHeight) / 2));

    const MeasuringFont font(-density.fontHeight, false);
    // The one measure that all the scaling below rests on, taken from a font made here and not
    // asked of the program.
    const int digitHeight = static_cast<int>(font.Extent("0").cy);
    std::cout << "Screen density " << density.dotsPerInch << " dpi: form font height "
              << density.fontHeight << " px, digit 0 measures " << digitHeight << " px"
              << std::endl;

    // Collects the furthest right and bottom edges expected of the controls, which decide below
    // whether scroll bars are due.
    SIZE extent{0, 0};
    for (const DesignedControl& control : designedControls) {
        SCOPED_TRACE(std::string(control.className) + " \"" + control.text + "\"");
        // The memo has no text to be found by, so its handle comes from the known controls.
        const HWND child = control.className == std::string("TMemo")
                               ? program.Controls().code
                               : driver::ChildWithText(window, control.className, control.text);
        ASSERT_NE(child, nullptr);
        const RECT expected = ExpectedRect(control, digitHeight, font);
        EXPECT_EQ(Describe(driver::ChildRect(child)), Describe(expected));
        extent.cx = std::max(extent.cx, expected.right);
        extent.cy = std::max(extent.cy, expected.bottom);
    }

    RECT client;
    // Scroll bars are not part of the client area, so the link label's width and the checks below
    // use what is left beside them.
    GetClientRect(window, &client);
    const MeasuringFont linkFont(ScaledToDigit(linkLabelFontHeight, digitHeight), true);
    const HWND linkLabel = driver::ChildWithText(window, "TLabel", linkLabelText);
    ASSERT_NE(linkLabel, nullptr);
    EXPECT_EQ(Describe(driver::ChildRect(linkLabel)),
              Describe({0, 0, client.right, linkFont.Extent(linkLabelText).cy}));

    // Checked in both directions: a bar must be there when the controls reach past the client area
    // and must be missing when they fit.
    EXPECT_EQ(HasStyle(window, WS_HSCROLL), extent.cx > client.right)
        << "controls reach " << extent.cx << " px across a client area " << client.right
        << " px wide";
    EXPECT_EQ(HasStyle(window, WS_VSCROLL), extent.cy > client.bottom)
        << "controls reach " << extent.cy << " px down a client area " << client.bottom
        << " px high";

    program.Sync();
    // The density in the name keeps the cases from overwriting each other's pictures.
    const std::string shot =
        driver::ScreenshotPath("mainwindow-" + std::to_string(density.dotsPerInch) + ".bmp");
    EXPECT_TRUE(driver::SaveBitmap(driver::CaptureScreen(outer), shot)) << shot;
}

// GoogleTest allows only letters, digits and underscores in these names, so they are built as
// dpi96 and the like.
INSTANTIATE_TEST_SUITE_P(ScreenDensities, MainWindowLayout,
                         ::testing::Values(Density{96, 10}, Density{120, 13}, Density{144, 16}),
                         [](const ::testing::TestParamInfo<Density>& param) {
                             return "dpi" + std::to_string(param.param.dotsPerInch);
                         });

} // namespace
