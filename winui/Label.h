// A caption drawn on the form's background. It takes no focus and has no accelerator
// character; a click anywhere on it, not only on its text, fires OnClick.
#pragma once

#include "Control.h"

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* Owner) : TControl(Owner) {}
    const char* ClassName() const override { return "TLabel"; }

    // A word-wrapping label keeps the size it is given and breaks its lines to fit.
    void SetWordWrap(bool wordWrap) { wordWrap_ = wordWrap; }
    void SetAlignment(TAlignment alignment) { alignment_ = alignment; }
    void AdjustSizeToFont() override;

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void FillCreateParams(CreateParams& params) override;

private:
    void Paint(HDC dc);

    TAlignment alignment_ = taLeftJustify;
    bool wordWrap_ = false;
    bool pressed_ = false;
    // A double click arrives as a press of its own; it does not click a second time.
    bool clickOnRelease_ = false;
};
