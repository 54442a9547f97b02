// A push button. It clicks on the mouse, and on Enter or Space while it has the focus.
#pragma once

#include "Control.h"

class TButton : public TControl {
public:
    explicit TButton(TComponent* Owner);
    const char* ClassName() const override { return "TButton"; }
    bool PressedByEnter() override;
    // Drawn as the default button, the one Enter presses wherever the focus is.
    void SetDefault(bool isDefault) { default_ = isDefault; }

protected:
    void FillCreateParams(CreateParams& params) override;
    void Notify(WORD code) override;

private:
    bool default_ = false;
};
