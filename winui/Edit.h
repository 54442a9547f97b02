// A one-line edit box: no length limit of its own, its whole text selected when entered
// from the keyboard, as high as its font needs.
#pragma once

#include "Control.h"

class TEdit : public TControl {
public:
    explicit TEdit(TComponent* Owner);
    const char* ClassName() const override { return "TEdit"; }

    void SelectAll();
    void EnterFromKeyboard() override;
    void AdjustSizeToFont() override;

protected:
    void FillCreateParams(CreateParams& params) override;
    void AfterCreate() override;
};
