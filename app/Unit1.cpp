#include "Unit1.h"

#include "linkcode/linkcode.h"
#include "winui/Application.h"
#include "winui/Clipboard.h"
#include "winui/Dialogs.h"

#include <shellapi.h>

TfrmMain* frmMain = nullptr;

namespace {

constexpr const char* aboutText = "Mirevox\r\nversion 1.00\r\n" MIREVOX_HOST;
constexpr const char* webSiteAddress = "http://" MIREVOX_HOST "/";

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
}

void TfrmMain::btnGenerateClick(TObject*) {
    const std::string code = BuildLinkCode(edMail->Text(), edFakeMail->Text(), edText->Text());
    memHTMLCode->SetLinesText(code);
    if (cbxAutoCopyToClipboard->Checked())
        Clipboard().SetAsText(code);
}

void TfrmMain::Button2Click(TObject*) {
    MessageDlg(aboutText, mtInformation, TMsgDlgButtons{mbOK}, 0);
}

void TfrmMain::Label5Click(TObject*) {
    ShellExecuteA(GetDesktopWindow(), "open", webSiteAddress, nullptr, nullptr, SW_SHOWNORMAL);
}

void TfrmMain::Button1Click(TObject*) {
    Application.Terminate();
}
