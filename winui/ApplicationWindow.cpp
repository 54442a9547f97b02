#include "ApplicationWindow.h"

#include "Application.h"
#include "Form.h"

void ApplicationWindow::FillCreateParams(CreateParams& params) {
    params.className = ClassName();
    params.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    // Too small to see, in the middle of the screen, so that restoring animates from there.
    const int left = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int top = GetSystemMetrics(SM_CYSCREEN) / 2;
    SetBounds(left, top, 0, 0);
}

void ApplicationWindow::AfterCreate() {
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Application.Icon()));
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(Application.SmallIcon()));
}

LRESULT ApplicationWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam)
            Application.EndSession();
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            Application.Minimize();
            return 0;
        case SC_RESTORE:
            Application.Restore();
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        // Close on the taskbar button's menu closes the main window.
        if (TForm* main = Application.MainForm())
            main->Close();
        return 0;
    case WM_SETFOCUS:
        // The taskbar activates this window; the user means the form on top.
        if (HWND last = GetLastActivePopup(Handle());
            last != Handle() && IsWindowVisible(last) && IsWindowEnabled(last))
            ::SetFocus(last);
        return 0;
    default:
        break;
    }
    return TControl::WndProc(message, wParam, lParam);
}
