// The main window: the three inputs, the generated code and the commands around them. Its
// layout, texts and settings are stored in its form description, Unit1.dfm.
#pragma once

#include "Unit1Published.h"
#include "winui/Button.h"
#include "winui/CheckBox.h"
#include "winui/Edit.h"
#include "winui/Form.h"
#include "winui/Label.h"
#include "winui/Memo.h"
#include "winui/ThemeManager.h"

class TfrmMain : public TForm {
public:
    explicit TfrmMain(TComponent* Owner);
    const char* ClassName() const override { return "TfrmMain"; }

    // The published fields and handlers.
    // clang-format off
#define DECLARE_FIELD(Class, Name) Class* Name = nullptr;
#define DECLARE_HANDLER(Name) void Name(TObject* Sender);
    MAIN_FORM_FIELDS(DECLARE_FIELD)
    MAIN_FORM_HANDLERS(DECLARE_HANDLER)
#undef DECLARE_FIELD
#undef DECLARE_HANDLER
    // clang-format on
};

extern TfrmMain* frmMain;
