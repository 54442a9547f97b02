#include "Unit1.h"

#include "Version.h"
#include "linkcode/linkcode.h"
#include "winui/Application.h"
#include "winui/Clipboard.h"
#include "winui/Dialogs.h"
#include "winui/Shell.h"
#include "winui/WaitCursor.h"

#include <cstddef>

TfrmMain* frmMain = nullptr;

namespace {

constexpr const char* aboutText = "Mirevox\r\nversion " MIREVOX_SHORT_VERSION "\r\n" MIREVOX_HOST;
constexpr const char* webSiteAddress = "http://" MIREVOX_HOST "/";

// The most code the memo shows; longer code gets "Text exceeds memo capacity" at once. The
// memo's word-wrapped line layout takes the time, and it grows faster than the text: under
// Wine at the design font (96 dpi), on a 2-core machine under a load of about 16, Generate
// took 0.7-2.7 s for 8,311 characters of code, 0.1-1.1 s for 4,311 and 3.0-5.7 s for 16,311
// (tests/mainwindow/GenerateTimes.cpp, link texts of words and of unbroken letters). At
// 8,192 it answers within about 2 s; a link text of about 1,970 characters still fits, and
// mirevox-link takes anything longer.
constexpr std::size_t codeCapacity = 8192;

} // namespace

TfrmMain::TfrmMain(TComponent* Owner) : TForm(Owner) {
    TPublished& published = Published();
#define PUBLISH_FIELD(Class, Name) published.Field(#Name, Name);
#define PUBLISH_HANDLER(Name) published.Handler(#Name, this, &TfrmMain::Name);
    MAIN_FORM_FIELDS(PUBLISH_FIELD)
    MAIN_FORM_HANDLERS(PUBLISH_HANDLER)
#undef PUBLISH_FIELD
#undef PUBLISH_HANDLER
    ReadDescription();
    memHTMLCode->SetCapacity(codeCapacity);
}

void TfrmMain::btnGenerateClick(TObject*) {
    const TWaitCursor busy;
    const std::string code = BuildLinkCode(edMail->Text(), edFakeMail->Text(), edText->Text());
    memHTMLCode->SetLinesText(code);
    if (cbxAutoCopyToClipboard->Checked())
        Clipboard().SetAsText(code);
}

void TfrmMain::Button2Click(TObject*) {
    MessageDlg(aboutText, mtInformation, TMsgDlgButtons{mbOK}, 0);
}

void TfrmMain::Label5Click(TObject*) {
    ShellOpen(webSiteAddress);
}

void TfrmMain::Button1Click(TObject*) {
    Application.Terminate();
}
