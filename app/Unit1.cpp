#include "Unit1.h"

#include "Version.h"
#include "linkcode/linkcode.h"
#include "winui/Application.h"
#include "winui/Clipboard.h"
#include "winui/Dialogs.h"
#include "winui/FormStreaming.h"
#include "winui/Shell.h"
#include "winui/WaitCursor.h"

#include <cstddef>

TfrmMain* frmMain = nullptr;

namespace {

constexpr const char* aboutText = "Mirevox\r\nversion " MIREVOX_SHORT_VERSION "\r\n" MIREVOX_HOST;
constexpr const char* webSiteAddress = "http://" MIREVOX_HOST "/";

// The most code the memo shows; longer code gets "Text exceeds memo capacity" at once. The
// memo's word-wrapped line layout takes the time, and it grows faster than the text; at this
// size Generate still answers within about 2 s under Wine, and a link text of about 1,970
// characters still fits. mirevox-link takes anything longer.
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
    ReadFormDescription(*this, published);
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
