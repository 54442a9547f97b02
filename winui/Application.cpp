#include "Application.h"

#include "Form.h"
#include "ModalDisabler.h"
#include "SystemLibrary.h"
#include "pure/FailureText.h"
#include "pure/Title.h"

#include <objbase.h>

TApplication Application;

namespace {

bool IsLeadByte(char c) {
    return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
}

void LowerCase(std::string& text) {
    if (!text.empty())
        CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
}

// The path comes in the ANSI code page already, the one the title is shown in.
std::string ModuleTitle() {
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return TitleFromPath(path, IsLeadByte, LowerCase);
}

// The program's icon at `size`, or null where the executable carries none.
HICON LoadProgramIcon(int size) {
    return static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, size, size, 0));
}

// The system's standard application icon: shared, so it is never destroyed.
HICON StandardIcon(int size) {
    return static_cast<HICON>(
        LoadImageA(nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, LR_SHARED));
}

struct OwnedWindowSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnedWindow(HWND window, LPARAM context) {
    // Called from the system's frames: nothing may unwind through them.
    try {
        auto* search = reinterpret_cast<OwnedWindowSearch*>(context);
        if (GetWindow(window, GW_OWNER) == search->owner)
            search->found.push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// The windows that the application window owns, in the system's order.
std::vector<HWND> OwnedWindows(HWND owner) {
    OwnedWindowSearch search{owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectOwnedWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

class TApplication::Window : public TControl {
public:
    explicit Window(TApplication& application) : TControl(nullptr), application_(application) {}
    const char* ClassName() const override { return "TApplication"; }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void FillCreateParams(CreateParams& params) override;
    void AfterCreate() override;

private:
    TApplication& application_;
};

void TApplication::Window::FillCreateParams(CreateParams& params) {
    params.className = ClassName();
    params.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    // Too small to see, in the middle of the screen, so that restoring animates from there.
    const int left = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int top = GetSystemMetrics(SM_CYSCREEN) / 2;
    SetBounds(left, top, 0, 0);
}

void TApplication::Window::AfterCreate() {
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(application_.icon_));
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(application_.smallIcon_));
}

LRESULT TApplication::Window::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The user's session ends: the loop is to stop after the current message.
        if (wParam)
            application_.terminated_ = true;
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            application_.Minimize();
            return 0;
        case SC_RESTORE:
            application_.Restore();
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        // Close on the taskbar button's menu closes the main window.
        if (TForm* main = application_.mainForm_)
            main->Close();
        return 0;
    case WM_SETFOCUS:
        // The taskbar activates this window; the user means the form on top.
        if (HWND last = GetLastActivePopup(Handle());
            last != Handle() && IsWindowVisible(last) && IsWindowEnabled(last))
            ::SetFocus(last);
        return 0;
    default:
        break;
    }
    return TControl::WndProc(message, wParam, lParam);
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

HWND TApplication::Handle() const {
    return window_ ? window_->Handle() : nullptr;
}

void TApplication::Open(int showRequest) {
    showRequest_ = showRequest;
    title_ = ModuleTitle();
    const int large = GetSystemMetrics(SM_CXICON);
    const int small = GetSystemMetrics(SM_CXSMICON);
    icon_ = LoadProgramIcon(large);
    smallIcon_ = LoadProgramIcon(small);
    ownsIcons_ = icon_ && smallIcon_;
    if (!ownsIcons_) {
        if (icon_)
            DestroyIcon(icon_);
        if (smallIcon_)
            DestroyIcon(smallIcon_);
        icon_ = StandardIcon(large);
        smallIcon_ = StandardIcon(small);
    }
    window_ = std::make_unique<Window>(*this);
    window_->SetText(title_);
    window_->Handle();
}

void TApplication::Close() {
    if (window_ && window_->HandleAllocated())
        for (HWND window : OwnedWindows(window_->Handle()))
            ShowWindow(window, SW_HIDE);
    while (!Components().empty())
        delete Components().back();
    mainForm_ = nullptr;
    window_.reset();
    if (ownsIcons_) {
        DestroyIcon(icon_);
        DestroyIcon(smallIcon_);
    }
    icon_ = smallIcon_ = nullptr;
    ownsIcons_ = false;
    if (comInitialized_)
        SystemProcedure<void(WINAPI*)()>("ole32.dll", "CoUninitialize")();
    comInitialized_ = false;
}

// Joined at the first need rather than at start: loading COM delayed every start, and no
// window needs it before it shows.
void TApplication::JoinApartment() {
    if (comInitialized_)
        return;
    using InitializeFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
    static const auto initialize =
        SystemProcedure<InitializeFunction>("ole32.dll", "CoInitializeEx");
    comInitialized_ =
        SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void TApplication::Initialize() {}

void TApplication::FormCreated(TForm& form) {
    if (mainForm_)
        return;
    mainForm_ = &form;
    form.Handle();
    // The main window has no icon of its own; it shows the program's.
    SendMessageA(form.Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageA(form.Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

void TApplication::Run() {
    if (!mainForm_)
        return;
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    switch (showRequest_) {
    case SW_SHOWMAXIMIZED:
        mainForm_->Show(SW_SHOWMAXIMIZED);
        break;
    case SW_SHOWMINNOACTIVE:
        ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
        break;
    default:
        mainForm_->Show();
        break;
    }
    do
        HandleMessage();
    while (!terminated_);
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::HandleMessage() {
    try {
        // The layer has no idle work of its own: an empty queue means waiting.
        if (!ProcessMessage() && !terminated_)
            WaitMessage();
    } catch (...) {
        HandleException(this);
    }
}

bool TApplication::ProcessMessage() {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (message.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    if (!IsPreProcessed(message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

bool TApplication::IsPreProcessed(const MSG& message) {
    TControl* root = TControl::FromHandle(GetAncestor(message.hwnd, GA_ROOT));
    return root && root->PreTranslateMessage(message);
}

bool TApplication::CloseForm(TForm& form) {
    if (&form != mainForm_)
        return false;
    Terminate();
    return true;
}

bool TApplication::MinimizeForm(TForm& form) {
    if (&form != mainForm_)
        return false;
    Minimize();
    return true;
}

void TApplication::Minimize() {
    hiddenWhileMinimized_.clear();
    for (HWND window : OwnedWindows(Handle()))
        if (IsWindowVisible(window)) {
            hiddenWhileMinimized_.push_back(window);
            ShowWindow(window, SW_HIDE);
        }
    ShowWindow(Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
    ShowWindow(Handle(), SW_RESTORE);
    // Started minimised, the main window shows for the first time now.
    if (mainForm_ && !mainForm_->ShownBefore())
        mainForm_->Show();
    for (HWND window : hiddenWhileMinimized_)
        if (IsWindow(window))
            ShowWindow(window, SW_SHOWNA);
    hiddenWhileMinimized_.clear();
    if (HWND last = GetLastActivePopup(Handle()); last != Handle())
        SetForegroundWindow(last);
}

void TApplication::HandleException(TObject*) {
    try {
        // A pressed button or a drag in progress lets go before the box comes up.
        if (HWND capture = GetCapture())
            SendMessageA(capture, WM_CANCELMODE, 0, 0);
        try {
            throw;
        } catch (const EAbort&) {
        } catch (const Exception& failure) {
            ShowException(failure);
        } catch (const std::bad_alloc&) {
            ShowException(EOutOfResources("Out of memory"));
        } catch (const std::exception& failure) {
            ShowException(Exception(failure.what()));
        } catch (...) {
            ShowException(Exception("Unknown failure"));
        }
    } catch (...) {
        // Showing the failure failed too; the loop goes on regardless.
    }
}

void TApplication::ShowException(const Exception& failure) {
    const std::string text = FailureBoxText(failure.Message());
    HWND active = GetActiveWindow();
    HWND owner = active ? active : Handle();
    {
        // The box disables and enables its owner itself, before it goes away, so that the
        // activation returns to the owner and not to another program's window.
        ModalDisabler others(owner);
        MessageBoxA(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
    }
    if (active && IsWindow(active))
        SetActiveWindow(active);
}
