// A multi-line text box. Read-only here: its text can be selected and copied but not
// typed over, cut, pasted or deleted. Tab, Enter and Esc are left to the form.
#pragma once

#include "Control.h"

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* Owner);
    const char* ClassName() const override { return "TMemo"; }

    // Makes `text` the whole content, every lone CR and lone LF turned into CR LF. Identical
    // content is left alone with its caret, selection and scroll position; new content shows
    // from its beginning. Raises "Text exceeds memo capacity" when it does not fit.
    void SetLinesText(const std::string& text);

    // The most characters the memo takes, kept before its window exists and handed to the
    // window when it is made; zero lifts the limit to the system's maximum.
    void SetCapacity(std::size_t characters);

    // Both take effect when the window is created.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    void SetWordWrap(bool wordWrap) { wordWrap_ = wordWrap; }

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void FillCreateParams(CreateParams& params) override;
    void AfterCreate() override;
    HBRUSH ControlColor(HDC dc) override;

private:
    bool readOnly_ = false;
    bool wordWrap_ = true;
    std::size_t capacity_ = 0;
};
