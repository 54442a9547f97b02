/*
 * Runs a top-level window from first layout to closing. The stored bounds are fitted to the
 * screen, then Show creates the window, places it and brings it to the front. ShowModal wraps Show
 * in a nested message loop that lasts until modalResult_ leaves mrNone or the application
 * terminates; Close and SetModalResult feed that field. Tab, Enter and Esc are taken in
 * PreTranslateMessage, while activeControl_ carries the focus across deactivation. The scroll bars
 * and the child positions both follow scrollPosition_, which ScrollOffset reports and Realign
 * applies.
 */
#include "Form.h"

#include "ApplicationHost.h"
#include "ModalDisabler.h"
#include "pure/Scaling.h"

#include <algorithm>

namespace {

// Gives the full monitor rectangle, taskbar included, and falls back to the primary monitor for a
// window that lies on none. GetMonitorInfoA needs cbSize filled in beforehand.
RECT WholeMonitorOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

} // namespace

TForm::TForm(TComponent* Owner) : TControl(Owner) {}

// The layout is stored for the density it was designed at; this adapts it once, before the
// window first shows. The window's own outer size stays as stored.
void TForm::ScaleForScreen() {
    HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The font goes first, because the digit measured below has to come from the font already
    // fitted to this density. Changed drops the cached handle, without which the old size would be
    // measured.
    if (density != pixelsPerInch_) {
        TFont& font = OwnFont();
        font.Height = ScaledFontHeight(font.Height, density, pixelsPerInch_);
        font.Changed();
    }
    // Controls follow the ratio of measured to stored digit height, not the density ratio, so they
    // fit the size the font really came out at. A textHeight_ of zero leaves the bounds alone.
    const int measured = DigitHeight(Font());
    if (textHeight_ > 0 && measured != textHeight_) {
        for (TControl* control : Controls()) {
            const TBounds bounds =
                ScaledBounds({control->Left(), control->Top(), control->Width(), control->Height()},
                             measured, textHeight_);
            control->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
            if (!control->ParentFont()) {
                TFont& own = control->OwnFont();
                own.Height = ScaledLength(own.Height, measured, textHeight_);
                own.Changed();
            }
        }
    }
    // Comes last: a label that does not wrap replaces its scaled size with that of its text, which
    // needs the final font and position.
    for (TControl* control : Controls())
        control->AdjustSizeToFont();
}

void TForm::FillCreateParams(CreateParams& params) {
    params.className = ClassName();
    // Neither style set below has WS_CHILD, so Windows treats this parent as an owner: the form
    // stays above it and is hidden when it is minimized.
    params.parent = ApplicationHost::Current().OwnerWindow();
    params.classStyle = CS_DBLCLKS;
    params.style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (borderStyle_ == bsDialog) {
        params.style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        params.exStyle |= WS_EX_DLGMODALFRAME;
    } else {
        params.style |= WS_OVERLAPPEDWINDOW;
    }
}

RECT TForm::WindowRect() const {
    return BoundsRect();
}

// poDesigned keeps the stored place, poScreenCenter uses the primary screen, and
// poActiveMonitorCenter the monitor of the active window, or of the owner window when this thread
// has none active.
void TForm::ApplyPosition() {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (position_ == poDesigned)
        return;
    if (position_ == poActiveMonitorCenter) {
        HWND active = GetActiveWindow();
        area = WholeMonitorOf(active ? active : ApplicationHost::Current().OwnerWindow());
    }
    // On a monitor from 1920 to 3200, a form 800 wide gets 1920 + (1280 - 800) / 2 = 2160. One
    // 1400 wide would get 1860, so the maximum holds it at 1920 and its top left corner stays on
    // the monitor.
    const int left = std::max<int>(area.left, area.left + (area.right - area.left - Width()) / 2);
    const int top = std::max<int>(area.top, area.top + (area.bottom - area.top - Height()) / 2);
    SetBounds(left, top, Width(), Height());
}

void TForm::Show(int showCommand) {
    Handle();
    // Later showings keep the place the user left the form at, except with poActiveMonitorCenter,
    // where the active window may be on another monitor by now.
    if (!shownBefore_ || position_ == poActiveMonitorCenter)
        ApplyPosition();
    shownBefore_ = true;
    ShowWindow(Handle(), showCommand);
    SetForegroundWindow(Handle());
}

// The application decides first; when CloseForm returns false, the cancel result ends the loop in
// ShowModal instead.
void TForm::Close() {
    if (!ApplicationHost::Current().CloseForm(*this))
        SetModalResult(mrCancel);
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    // A close sent from another thread is handled inside the loop's look at the queue,
    // which then finds nothing and would wait; a message of its own lets the loop see it.
    if (HandleAllocated())
        PostMessageA(Handle(), WM_NULL, 0, 0);
}

int TForm::ShowModal() {
    // Read before the form shows, since showing it moves the activation.
    HWND previouslyActive = GetActiveWindow();
    // A result left from an earlier showing would end the loop at once.
    modalResult_ = mrNone;
    {
        ModalDisabler others(Handle());
        Show();
        ApplicationHost& application = ApplicationHost::Current();
        while (modalResult_ == mrNone && !application.Terminated())
            application.HandleMessage();
        // The loop can also end through Terminated with no result set; callers then get mrCancel,
        // not mrNone.
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        // Enabled again before this one hides, so that activation can go back to them.
    }
    SetVisible(false);
    // The window may have been destroyed while the loop ran.
    if (previouslyActive && IsWindow(previouslyActive))
        SetActiveWindow(previouslyActive);
    return modalResult_;
}

void TForm::SelectNext(bool forward) {
    std::vector<TControl*> order;
    for (TControl* control : Controls())
        if (control->TabStop() && control->CanFocus())
            order.push_back(control);
    if (order.empty())
        return;
    // The stable sort keeps controls with equal tab order in the order of Controls().
    std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    const auto current = std::find_if(order.begin(), order.end(),
                                      [](const TControl* control) { return control->Focused(); });
    std::size_t next = 0;
    if (current == order.end())
        next = forward ? 0 : order.size() - 1;
    else {
        const auto index = static_cast<std::size_t>(current - order.begin());
        // Wraps at both ends: with three controls, forward from index 2 gives 3 % 3 = 0, and
        // backward from 0 gives (0 + 3 - 1) % 3 = 2. Adding the size first keeps the unsigned
        // index from going below zero.
        next = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
    }
    order[next]->EnterFromKeyboard();
}

void TForm::FocusFirstControl() {
    if (activeControl_ && activeControl_->CanFocus()) {
        activeControl_->SetFocus();
        return;
    }
    SelectNext(true);
}

// Returns true when the key is used up here and must not be dispatched to the focused control.
bool TForm::PreTranslateMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN)
        return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    TControl* focused = FromHandle(GetFocus());
    // Asks the target window which keys it wants for itself, handing over the message as the
    // system's dialog handling does.
    const LRESULT wants = SendMessageA(message.hwnd, WM_GETDLGCODE, message.wParam,
                                       reinterpret_cast<LPARAM>(&message));
    switch (message.wParam) {
    case VK_TAB:
        if (control || alt || (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
            return false;
        SelectNext(!shift);
        return true;
    case VK_RETURN:
        if (shift || control || alt || (wants & DLGC_WANTALLKEYS))
            return false;
        // The focused button first; then the default button; otherwise Enter does nothing,
        // and swallowing it here spares the edit boxes their beep.
        if (focused && focused->PressedByEnter())
            return true;
        if (defaultButton_)
            defaultButton_->PressedByEnter();
        return true;
    case VK_ESCAPE:
        if (wants & DLGC_WANTALLKEYS)
            return false;
        if (cancelButton_)
            cancelButton_->PressedByEnter();
        return true;
    default:
        return false;
    }
}

void TForm::Activated(bool active) {
    if (!active) {
        // Only a direct child of this form is remembered; any other focus leaves activeControl_ as
        // it was.
        if (TControl* focused = FromHandle(GetFocus()); focused && focused->Parent() == this)
            activeControl_ = focused;
        return;
    }
    if (!activeControl_)
        FocusFirstControl();
    else if (activeControl_->CanFocus())
        activeControl_->SetFocus();
}

void TForm::UpdateScrollBars() {
    // SetScrollInfo can show or hide a bar, which resizes the client area and sends WM_SIZE back
    // here; the flag stops that recursion.
    if (updatingScrollBars_ || !HandleAllocated())
        return;
    updatingScrollBars_ = true;
    SIZE extent{0, 0};
    for (TControl* control : Controls()) {
        if (!control->Visible())
            continue;
        // A top-aligned control takes its width from the form, so counting it would ask for a
        // horizontal bar without need. Its height still counts.
        if (control->Align() != alTop)
            extent.cx = std::max<LONG>(extent.cx, control->Left() + control->Width());
        extent.cy = std::max<LONG>(extent.cy, control->Top() + control->Height());
    }
    // Showing one bar narrows the client area and may call for the other, so each bar is set
    // from the client area as it stands, until a whole turn leaves it as it was.
    const int bars[2] = {SB_HORZ, SB_VERT};
    const LONG extents[2] = {extent.cx, extent.cy};
    LONG* positions[2] = {&scrollPosition_.x, &scrollPosition_.y};
    // The limit of three turns ends the loop even if the bars never settle.
    for (int turn = 0; turn < 3; ++turn) {
        RECT before;
        GetClientRect(Handle(), &before);
        for (int i = 0; i < 2; ++i) {
            RECT client;
            GetClientRect(Handle(), &client);
            const LONG page = i == 0 ? client.right : client.bottom;
            *positions[i] = std::max<LONG>(0, std::min(*positions[i], extents[i] - page));
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            // nMax is inclusive: an extent of 500 with a page of 300 gives nMax 499 and a last
            // position of 200. When everything fits, the empty range makes Windows hide the bar.
            info.nMax = extents[i] > page ? static_cast<int>(extents[i]) - 1 : 0;
            info.nPage = extents[i] > page ? static_cast<UINT>(page) : 0;
            info.nPos = static_cast<int>(*positions[i]);
            SetScrollInfo(Handle(), bars[i], &info, TRUE);
        }
        RECT after;
        GetClientRect(Handle(), &after);
        if (EqualRect(&before, &after))
            break;
    }
    updatingScrollBars_ = false;
    Realign();
}

void TForm::Scroll(int bar, WORD request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), bar, &info);
    int position = info.nPos;
    const int line = 8;
    switch (request) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // nTrackPos holds the full 32-bit thumb position, whereas the scroll message carries only
        // 16 bits of it.
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    // The same limit UpdateScrollBars clamps to: 499 - 300 + 1 = 200. With the bar's range empty
    // it comes to 1 at most.
    const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    position = std::max(0, std::min(position, last));
    (bar == SB_HORZ ? scrollPosition_.x : scrollPosition_.y) = position;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(Handle(), bar, &info, TRUE);
    Realign();
}

void TForm::Realign() {
    for (TControl* control : Controls())
        control->UpdateWindowBounds();
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_ACTIVATE:
        Activated(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    // The form's own window got the focus, so it is passed on to a control.
    case WM_SETFOCUS:
        FocusFirstControl();
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(Handle(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, ColorBrush(color_));
        return 1;
    }
    case WM_SIZE:
        // A minimized window has no useful client area to measure the bars against.
        if (wParam != SIZE_MINIMIZED)
            UpdateScrollBars();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Zero marks the form's own bars; a scroll bar control would send its handle.
        if (lParam == 0) {
            Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam internally, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && ApplicationHost::Current().MinimizeForm(*this))
            return 0;
        break;
    default:
        break;
    }
    return TControl::WndProc(message, wParam, lParam);
}
