#include "CaptionCheck.h"

#include "Driver.h"
#include "ScreenCapture.h"

#include <algorithm>

namespace driver {

namespace {

// The screen's device context with a font made from `description` selected.
class ScreenFont {
public:
    explicit ScreenFont(const LOGFONTA& description)
        : font_(CreateFontIndirectA(&description)), screen_(GetDC(nullptr)),
          previous_(SelectObject(screen_, font_)) {}
    ~ScreenFont() {
        SelectObject(screen_, previous_);
        ReleaseDC(nullptr, screen_);
        DeleteObject(font_);
    }
    ScreenFont(const ScreenFont&) = delete;
    ScreenFont& operator=(const ScreenFont&) = delete;
    HDC Get() const { return screen_; }

private:
    HFONT font_;
    HDC screen_;
    HGDIOBJ previous_;
};

RECT ClientOnScreen(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// Paints `window` now and lets its thread hand the picture to the screen.
void Repaint(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
}

void Resize(HWND window, int width, int height) {
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Repaint(window);
}

} // namespace

SIZE CaptionExtent(const LOGFONTA& font, const std::string& text) {
    const ScreenFont dc(font);
    SIZE extent{0, 0};
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        SIZE size{};
        GetTextExtentPoint32A(dc.Get(), line.c_str(), static_cast<int>(line.size()), &size);
        extent.cx = std::max(extent.cx, size.cx);
        extent.cy += size.cy;
        if (end == std::string::npos)
            return extent;
        start = end + 2;
    }
}

TEXTMETRICA FontMetrics(const LOGFONTA& font) {
    const ScreenFont dc(font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.Get(), &metrics);
    return metrics;
}

::testing::AssertionResult HoldsExtent(HWND label, const SIZE& extent) {
    RECT client;
    GetClientRect(label, &client);
    if (client.right >= extent.cx && client.bottom >= extent.cy)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "client area " << client.right << " x " << client.bottom
                                         << " for an extent of " << extent.cx << " x " << extent.cy;
}

int PixelsShownOnlyWithRoomRight(HWND label, int room) {
    RECT area = ClientOnScreen(label);
    const int width = static_cast<int>(area.right - area.left);
    const int height = static_cast<int>(area.bottom - area.top);
    area.right += room;
    Repaint(label);
    const ScreenImage before = CaptureScreen(area);
    Resize(label, width + room, height);
    const ScreenImage after = CaptureScreen(area);
    Resize(label, width, height);
    int shown = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            shown += before.Pixel(x, y) != after.Pixel(x, y);
    return shown;
}

int PixelsShownOnlyWithTrailingBlanks(HWND label, const std::string& blanks, int blanksWidth,
                                      int baseline) {
    const RECT area = ClientOnScreen(label);
    const std::string caption = Text(label);
    Repaint(label);
    const ScreenImage before = CaptureScreen(area);
    const std::string longer = caption + blanks;
    SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longer.c_str()));
    Repaint(label);
    const ScreenImage after = CaptureScreen(area);
    SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    Repaint(label);
    // Moved left by the blanks, the caption shows as before; where the blanks stand there is
    // only the background that the left end of the label shows.
    const COLORREF background = before.Pixel(0, 0);
    int shown = 0;
    for (int y = 0; y < std::min(baseline, before.height); ++y)
        for (int x = 0; x < after.width; ++x) {
            const int from = x + blanksWidth;
            const COLORREF expected = from < before.width ? before.Pixel(from, y) : background;
            shown += after.Pixel(x, y) != expected;
        }
    return shown;
}

} // namespace driver
