// A top-level window of the program: its description, its keyboard interface (tab order,
// Enter and Esc), its adaptation to the screen density, scrolling and modal showing.
#pragma once

#include "Control.h"
#include "pure/Published.h"

enum TPosition { poDesigned, poScreenCenter, poActiveMonitorCenter };
enum TBorderStyle { bsSizeable, bsDialog };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TForm : public TControl {
public:
    explicit TForm(TComponent* Owner);

    void Show(int showCommand = SW_SHOWNORMAL);
    bool ShownBefore() const { return shownBefore_; }
    // Runs until the form is closed or the program is told to end, with every other window
    // of the program disabled meanwhile.
    int ShowModal();
    void Close();
    void SetModalResult(int result);

    TColor BackgroundColor() const override { return color_; }
    void SetColor(TColor color) { color_ = color; }
    void SetPosition(TPosition position) { position_ = position; }
    void SetBorderStyle(TBorderStyle style) { borderStyle_ = style; }
    void SetCaption(const std::string& caption) { SetText(caption); }
    // The screen density and the height of the digit 0 in the form's font that the stored
    // layout was made for; the form adapts the layout to the screen it shows on.
    void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
    void SetTextHeight(int textHeight) { textHeight_ = textHeight; }
    // Adapts the stored layout to the screen's density, once, before the window first shows.
    void ScaleForScreen();

    // Buttons that Enter and Esc press wherever the focus is.
    void SetDefaultButton(TControl* button) { defaultButton_ = button; }
    void SetCancelButton(TControl* button) { cancelButton_ = button; }

    // The keyboard's part of the message loop: Tab, Shift+Tab, Enter and Esc.
    bool PreTranslateMessage(const MSG& message) override;

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The names a derived form offers to its description (ReadFormDescription).
    TPublished& Published() { return published_; }

    void FillCreateParams(CreateParams& params) override;
    RECT WindowRect() const override;
    POINT ScrollOffset() const override { return scrollPosition_; }

private:
    void SelectNext(bool forward);
    void FocusFirstControl();
    void ApplyPosition();
    void Activated(bool active);
    void UpdateScrollBars();
    void Scroll(int bar, WORD request);
    void Realign();

    TPublished published_;
    TColor color_ = clBtnFace;
    TPosition position_ = poDesigned;
    TBorderStyle borderStyle_ = bsSizeable;
    int pixelsPerInch_ = 96;
    int textHeight_ = 0;
    bool shownBefore_ = false;
    bool updatingScrollBars_ = false;
    POINT scrollPosition_{0, 0};
    int modalResult_ = mrNone;
    TControl* activeControl_ = nullptr;
    TControl* defaultButton_ = nullptr;
    TControl* cancelButton_ = nullptr;
};
