// A two-state check box. It toggles and clicks on the mouse, and on Space while it has the
// focus.
#pragma once

#include "Control.h"

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TComponent* Owner);
    const char* ClassName() const override { return "TCheckBox"; }

    bool Checked() const;
    void SetChecked(bool checked);

protected:
    void FillCreateParams(CreateParams& params) override;
    void AfterCreate() override;
    void Notify(WORD code) override;

private:
    bool checked_ = false;
};
