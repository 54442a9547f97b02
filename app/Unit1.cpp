#include "Unit1.h"

#include "linkcode/linkcode.h"
#include "winui/Application.h"
#include "winui/Clipboard.h"
#include "winui/Dialogs.h"
#include "winui/Shell.h"

TfrmMain* frmMain = nullptr;

namespace {

constexpr const char* aboutText = "Mirevox\r\nversion 1.00\r\n" MIREVOX_HOST;
constexpr const char* webSiteAddress = "http://" MIREVOX_HOST "/";

} // namespace

TfrmMain::TfrmMain(TComponent* Owner) : TForm(Owner) {
    TPublished& published = Published();
    published.Field("edText", edText);
    published.Field("edMail", edMail);
    published.Field("Label1", Label1);
    published.Field("Label2", Label2);
    published.Field("btnGenerate", btnGenerate);
    published.Field("memHTMLCode", memHTMLCode);
    published.Field("Label3", Label3);
    published.Field("cbxAutoCopyToClipboard", cbxAutoCopyToClipboard);
    published.Field("Button1", Button1);
    published.Field("Button2", Button2);
    published.Field("Label4", Label4);
    published.Field("edFakeMail", edFakeMail);
    published.Field("ThemeManager1", ThemeManager1);
    published.Field("Label5", Label5);
    published.Handler("btnGenerateClick", this, &TfrmMain::btnGenerateClick);
    published.Handler("Button2Click", this, &TfrmMain::Button2Click);
    published.Handler("Label5Click", this, &TfrmMain::Label5Click);
    published.Handler("Button1Click", this, &TfrmMain::Button1Click);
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
    ShellOpen(webSiteAddress);
}

void TfrmMain::Button1Click(TObject*) {
    Application.Terminate();
}
