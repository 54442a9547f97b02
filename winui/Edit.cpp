#include "Edit.h"

TEdit::TEdit(TComponent* Owner) : TControl(Owner) {
    SetTabStop(true);
}

void TEdit::FillCreateParams(CreateParams& params) {
    params.className = ClassName();
    params.baseClass = "EDIT";
    params.style |= WS_TABSTOP | ES_AUTOHSCROLL;
    params.exStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::AfterCreate() {
    TControl::AfterCreate();
    // Zero lifts the control's default limit to the system's maximum.
    SendMessageA(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void TEdit::SelectAll() {
    SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

void TEdit::EnterFromKeyboard() {
    SetFocus();
    SelectAll();
}

// The text's height plus the sunken border and the margins inside it.
void TEdit::AdjustSizeToFont() {
    const int height =
        static_cast<int>(ScreenTextMetrics(Font()).tmHeight) + 8 * GetSystemMetrics(SM_CYBORDER);
    SetBounds(Left(), Top(), Width(), height);
}
