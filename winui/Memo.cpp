/*
 * Wraps the system's multi-line EDIT control. Styles are fixed at creation, the capacity is passed
 * on in AfterCreate or at once if the window exists, and SetLinesText replaces the content within
 * that capacity.
 */
#include "Memo.h"

#include "pure/Exceptions.h"
#include "text/line_breaks.h"

TMemo::TMemo(TComponent* Owner) : TControl(Owner) {
    SetTabStop(true);
}

void TMemo::FillCreateParams(CreateParams& params) {
    params.className = ClassName();
    params.baseClass = "EDIT";
    params.style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
    // A multi-line edit control wraps its lines unless it may scroll sideways.
    if (!wordWrap_)
        params.style |= ES_AUTOHSCROLL;
    if (readOnly_)
        params.style |= ES_READONLY;
    params.exStyle |= WS_EX_CLIENTEDGE;
}

void TMemo::AfterCreate() {
    TControl::AfterCreate();
    SendMessageA(Handle(), EM_SETLIMITTEXT, capacity_, 0);
}

void TMemo::SetCapacity(std::size_t characters) {
    capacity_ = characters;
    if (HandleAllocated())
        SendMessageA(Handle(), EM_SETLIMITTEXT, capacity_, 0);
}

void TMemo::SetLinesText(const std::string& text) {
    // Converted before comparing, because the control holds CR LF breaks; text with lone LFs would
    // otherwise look changed each time and lose the caret.
    const std::string lines = WithCrLfLineBreaks(text);
    if (lines == Text())
        return;
    // WM_SETTEXT ignores the limit that typing obeys; the memo's capacity is checked here.
    if ((capacity_ != 0 && lines.size() > capacity_) ||
        !SendMessageA(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lines.c_str())))
        throw EOutOfResources("Text exceeds memo capacity");
    // The caret goes to the start first, since EM_SCROLLCARET scrolls to wherever it is.
    SendMessageA(Handle(), EM_SETSEL, 0, 0);
    SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

// A read-only edit control asks for the grey of a static one; a memo keeps the window colour.
HBRUSH TMemo::ControlColor(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}

LRESULT TMemo::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A multi-line edit control claims all keys. With these bits removed, the form's
    // PreTranslateMessage handles Tab, Enter and Esc itself.
    if (message == WM_GETDLGCODE)
        return TControl::WndProc(message, wParam, lParam) &
               ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    return TControl::WndProc(message, wParam, lParam);
}
