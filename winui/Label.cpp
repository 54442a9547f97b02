#include "Label.h"

void TLabel::FillCreateParams(CreateParams& params) {
    params.className = ClassName();
    // Without this style Windows would send a second plain press in place of WM_LBUTTONDBLCLK, and
    // a double click would count twice.
    params.classStyle = CS_DBLCLKS;
}

// A label is as large as its text; one aligned to the top keeps the parent's width and
// takes the height of its text. It measures through the same layout that it paints, in the
// same font.
void TLabel::AdjustSizeToFont() {
    if (wordWrap_)
        return;
    const SIZE extent = ScreenTextLayout(Font(), Text()).Extent();
    const int width = static_cast<int>(extent.cx);
    const int height = static_cast<int>(extent.cy);
    if (Align() == alTop)
        SetBounds(Left(), Top(), Width(), height);
    else if (alignment_ == taRightJustify)
        SetBounds(Left() + Width() - width, Top(), width, height);
    else
        SetBounds(Left(), Top(), width, height);
}

void TLabel::Paint(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    // The background it stands on behind the text, so the label looks transparent.
    FillRect(dc, &client, ColorBrush(BackgroundColor()));
    HGDIOBJ previous = SelectObject(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font().Color));
    TTextLayout(dc, Text(), wordWrap_ ? static_cast<int>(client.right) : 0)
        .Draw(dc, client, alignment_);
    SelectObject(dc, previous);
}

LRESULT TLabel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself; claiming the erase as done avoids flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        Paint(dc);
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_SETTEXT: {
        // The new text must be stored before the repaint is requested.
        const LRESULT result = TControl::WndProc(message, wParam, lParam);
        InvalidateRect(Handle(), nullptr, FALSE);
        return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        pressed_ = true;
        clickOnRelease_ = message == WM_LBUTTONDOWN;
        // Capture brings the release here even when the mouse has left the label.
        SetCapture(Handle());
        return 0;
    case WM_LBUTTONUP: {
        // Read before ReleaseCapture, which sends WM_CAPTURECHANGED and so clears pressed_.
        const bool click = pressed_ && clickOnRelease_;
        pressed_ = false;
        if (GetCapture() == Handle())
            ReleaseCapture();
        RECT client;
        GetClientRect(Handle(), &client);
        // The casts keep the sign: a release one pixel left of the label arrives as 0xFFFF and
        // must read as -1, not 65535.
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (click && PtInRect(&client, at))
            Click();
        return 0;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        pressed_ = false;
        break;
    case WM_NCHITTEST:
        return HTCLIENT;
    default:
        break;
    }
    return TControl::WndProc(message, wParam, lParam);
}
