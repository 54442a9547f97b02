// The main window: the three inputs, the generated code and the commands around them. Its
// layout, texts and settings are stored in its form description, Unit1.dfm.
#pragma once

#include "winui/Button.h"
#include "winui/Edit.h"
#include "winui/Form.h"
#include "winui/Label.h"
#include "winui/Memo.h"
#include "winui/ThemeManager.h"

class TfrmMain : public TForm {
public:
    TEdit* edText = nullptr;
    TEdit* edMail = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TButton* btnGenerate = nullptr;
    TMemo* memHTMLCode = nullptr;
    TLabel* Label3 = nullptr;
    TCheckBox* cbxAutoCopyToClipboard = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* edFakeMail = nullptr;
    TThemeManager* ThemeManager1 = nullptr;
    TLabel* Label5 = nullptr;

    void btnGenerateClick(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Label5Click(TObject* Sender);
    void Button1Click(TObject* Sender);

    explicit TfrmMain(TComponent* Owner);
    const char* ClassName() const override { return "TfrmMain"; }
};

extern TfrmMain* frmMain;
