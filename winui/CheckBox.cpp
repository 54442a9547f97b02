/*
 * Puts a control over the system's self-toggling check box. Before the window exists `checked_`
 * holds the state; afterwards the window does.
 */
#include "CheckBox.h"

TCheckBox::TCheckBox(TComponent* Owner) : TControl(Owner) {
    SetTabStop(true);
}

void TCheckBox::FillCreateParams(CreateParams& params) {
    params.className = ClassName();
    params.baseClass = "BUTTON";
    params.style |= WS_TABSTOP | BS_AUTOCHECKBOX;
}

void TCheckBox::AfterCreate() {
    TControl::AfterCreate();
    SendMessageA(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A user's click changes the window's state but not `checked_`, so an existing window has to be
// asked.
bool TCheckBox::Checked() const {
    if (!HandleAllocated())
        return checked_;
    return SendMessageA(HandleIfAllocated(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The field is kept as well, for AfterCreate to apply.
void TCheckBox::SetChecked(bool checked) {
    checked_ = checked;
    if (HandleAllocated())
        SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Notify(WORD code) {
    if (code == BN_CLICKED)
        Click();
}
