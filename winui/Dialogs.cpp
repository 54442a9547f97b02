#include "Dialogs.h"

#include "Application.h"
#include "Button.h"
#include "Label.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace {

// The font the system names for message boxes, or the form's default where it names none.
TFont MessageFont() {
    TFont font;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    bool known = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    if (!known) {
        // Systems before Vista know the structure without its last member.
        metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
        known = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    }
    if (known) {
        const LOGFONTA& message = metrics.lfMessageFont;
        font.Name = message.lfFaceName;
        font.Height = message.lfHeight;
        font.Charset = message.lfCharSet;
    }
    return font;
}

// Dialog units of `font`: a quarter of the average character width and an eighth of its height.
struct DialogUnits {
    int x;
    int y;
    // MulDiv rounds to the nearest whole pixel: with x = 7, 50 units are 87.5 and become 88.
    int Horizontal(int units) const { return MulDiv(units, x, 4); }
    int Vertical(int units) const { return MulDiv(units, y, 8); }
};

DialogUnits UnitsOf(const TFont& font) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const SIZE extent = TextExtent(font, alphabet);
    // The sample has 52 letters; dividing by 26, adding 1 and halving gives their average width,
    // rounded. A width of 338 gives 13, then 14, then 7, where the exact average is 6.5.
    return {static_cast<int>((extent.cx / 26 + 1) / 2), static_cast<int>(extent.cy)};
}

class MessageButton : public TButton {
public:
    MessageButton(TComponent* Owner, int result) : TButton(Owner), result_(result) {}

protected:
    void Click() override {
        TButton::Click();
        // The result is set only if the button's direct parent is a form, so the button must not
        // be placed on a control in between.
        if (auto* form = dynamic_cast<TForm*>(Parent()))
            form->SetModalResult(result_);
    }

private:
    int result_;
};

// The title and the system icon that a dialog type shows.
struct DialogLook {
    const char* title;
    LPCSTR icon;
};

DialogLook LookOf(TMsgDlgType type) {
    // The type is the index, with no bounds check: a new TMsgDlgType value needs its row here at
    // the same position.
    static const DialogLook looks[] = {
        {"Information", IDI_INFORMATION}, // mtInformation
    };
    return looks[type];
}

} // namespace

TMessageForm::TMessageForm(TComponent* Owner, const std::string& message, TMsgDlgType type,
                           TMsgDlgButtons buttons)
    : TForm(Owner), icon_(LoadIconA(nullptr, LookOf(type).icon)) {
    SetBorderStyle(bsDialog);
    SetPosition(poActiveMonitorCenter);
    SetCaption(LookOf(type).title);
    // The label and the button are placed on the form and take their font from it unless given one
    // of their own, so the message is measured in the font that the form hands down.
    OwnFont() = MessageFont();
    text_ = new TLabel(this);
    text_->SetParent(this);
    text_->SetText(message);
    if (buttons.Contains(mbOK)) {
        okButton_ = new MessageButton(this, mrOk);
        okButton_->SetParent(this);
        okButton_->SetText("OK");
        okButton_->SetDefault(true);
        SetDefaultButton(okButton_);
        SetCancelButton(okButton_);
    }
    Layout(message);
}

void TMessageForm::Layout(const std::string& message) {
    const DialogUnits units = UnitsOf(Font());
    const int margin = units.Horizontal(8);
    const int verticalMargin = units.Vertical(8);
    const int spacing = units.Horizontal(10);
    const int iconSize = GetSystemMetrics(SM_CXICON);

    // Lines wider than half the screen wrap at a word boundary.
    const SIZE text = ScreenTextLayout(Font(), message, GetSystemMetrics(SM_CXSCREEN) / 2).Extent();
    const int textWidth = static_cast<int>(text.cx);
    const int textHeight = static_cast<int>(text.cy);
    const int buttonWidth = units.Horizontal(50);
    const int buttonHeight = units.Vertical(14);

    iconRect_ = {margin, verticalMargin, margin + iconSize, verticalMargin + iconSize};
    const int textLeft = margin + iconSize + spacing;
    text_->SetWordWrap(true);
    text_->SetBounds(textLeft, verticalMargin, textWidth, textHeight);

    const int contentWidth = std::max(textLeft + textWidth, buttonWidth) + margin;
    const int buttonTop = verticalMargin + std::max(iconSize, textHeight) + verticalMargin;
    const int clientWidth = contentWidth;
    const int clientHeight = buttonTop + buttonHeight + verticalMargin;
    if (okButton_)
        okButton_->SetBounds((clientWidth - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);

    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE,
                       WS_EX_DLGMODALFRAME);
    SetBounds(0, 0, static_cast<int>(outer.right - outer.left),
              static_cast<int>(outer.bottom - outer.top));
}

LRESULT TMessageForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // BeginPaint marks the area as painted; without it Windows would keep sending WM_PAINT.
        // The zero sizes, without DI_DEFAULTSIZE, draw the icon at its own size.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        DrawIconEx(dc, iconRect_.left, iconRect_.top, icon_, 0, 0, 0, nullptr, DI_NORMAL);
        EndPaint(Handle(), &paint);
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    // Owned by the application, so it has no taskbar button of its own; destroyed on return.
    std::unique_ptr<TMessageForm> form =
        std::make_unique<TMessageForm>(&Application, message, type, buttons);
    // The result is taken before the form is destroyed, and the form is destroyed as well if
    // ShowModal throws.
    return form->ShowModal();
}
