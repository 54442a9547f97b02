// The hidden top-level window that owns every form's window and carries the title and the
// icon: the program's one taskbar button and task-switcher entry.
#pragma once

#include "Control.h"

class ApplicationWindow : public TControl {
public:
    ApplicationWindow() : TControl(nullptr) {}
    const char* ClassName() const override { return "TApplication"; }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void FillCreateParams(CreateParams& params) override;
    void AfterCreate() override;
};
