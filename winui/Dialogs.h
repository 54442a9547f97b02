// The message dialog: a form of its own built for each call, shown modally, destroyed when
// it closes.
#pragma once

#include "Form.h"

#include <initializer_list>
#include <string>

enum TMsgDlgType { mtInformation };
enum TMsgDlgBtn { mbOK };

class TMsgDlgButtons {
public:
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (TMsgDlgBtn button : buttons)
            bits_ |= 1u << button;
    }
    bool Contains(TMsgDlgBtn button) const { return (bits_ >> button) & 1u; }

private:
    unsigned bits_ = 0;
};

class TLabel;
class TButton;

class TMessageForm : public TForm {
public:
    TMessageForm(TComponent* Owner, const std::string& message, TMsgDlgType type,
                 TMsgDlgButtons buttons);
    const char* ClassName() const override { return "TMessageForm"; }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout(const std::string& message);

    HICON icon_;
    RECT iconRect_{};
    TLabel* text_ = nullptr;
    TButton* okButton_ = nullptr;
};

// Shows `message` with the type's title and icon and the given buttons; returns the result
// of the button that closed it (mrCancel for Esc, the close box or the end of the program).
// The program has no help file: `helpContext`, 0 in its one call, names no topic, and F1 in
// the dialog opens nothing.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext);
