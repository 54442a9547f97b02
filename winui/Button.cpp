/*
 * Puts a control over the system's BUTTON class; its click notification and Enter both end in
 * Click.
 */
#include "Button.h"

TButton::TButton(TComponent* Owner) : TControl(Owner) {
    SetTabStop(true);
}

void TButton::FillCreateParams(CreateParams& params) {
    params.className = ClassName();
    params.baseClass = "BUTTON";
    // `default_` is read here, as the window's style is put together.
    params.style |= WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::Notify(WORD code) {
    if (code == BN_CLICKED)
        Click();
}

bool TButton::PressedByEnter() {
    Click();
    return true;
}
