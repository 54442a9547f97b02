// The application object: start-up and shutdown, the one message loop, the hidden window
// that stands for the program on the taskbar, and the failure handler that every window
// procedure and the loop hand their failures to. The controls and forms reach it only as
// their ApplicationHost.
#pragma once

#include "ApplicationHost.h"
#include "pure/Component.h"
#include "pure/Exceptions.h"

#include <windows.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

class TForm;

class TApplication : public TComponent, public ApplicationHost {
public:
    TApplication();
    ~TApplication() override;

    // Runs a start-up hook where a unit installed one; none does.
    void Initialize();

    // Creates a form owned by the application; the reference is set before the form's
    // construction runs and cleared if that fails. The first form becomes MainForm, its
    // window created at once, hidden.
    template <class TFormClass> void CreateForm(TFormClass*& reference);

    // Shows the main form as the start-up request asks and runs the message loop until the
    // terminated flag is set.
    void Run();
    // Posts the quit request; the loop ends when it fetches it.
    void Terminate();

    void HandleException(TObject* Sender) override;
    void ShowException(const Exception& failure);

    void HandleMessage() override;

    const std::string& Title() const { return title_; }
    HICON Icon() const { return icon_; }
    TForm* MainForm() const { return mainForm_; }
    bool Terminated() const override { return terminated_; }
    HWND Handle() const;
    HWND OwnerWindow() const override { return Handle(); }

    // The main form's close ends the program; its minimise takes the whole program to the
    // taskbar. Other forms handle both themselves.
    bool CloseForm(TForm& form) override;
    bool MinimizeForm(TForm& form) override;

    const char* ClassName() const override { return "TApplication"; }

    // The platform's start-up and shutdown around the program's main routine.
    void Open(int showRequest);
    void Close();

    // Joined at the first need, not at start: loading COM delayed every start.
    void JoinApartment() override;

private:
    // The hidden top-level window that owns every form's window and carries the title and
    // the icon: the program's one taskbar button and task-switcher entry.
    class Window;

    bool ProcessMessage();
    bool IsPreProcessed(const MSG& message);
    void FormCreated(TForm& form);
    // The whole program to the taskbar and back.
    void Minimize();
    void Restore();

    std::string title_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    bool ownsIcons_ = false;
    bool comInitialized_ = false;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    int showRequest_ = SW_SHOWDEFAULT;
    std::vector<HWND> hiddenWhileMinimized_;
    std::unique_ptr<Window> window_;
};

extern TApplication Application;

template <class TFormClass> void TApplication::CreateForm(TFormClass*& reference) {
    void* storage = ::operator new(sizeof(TFormClass));
    reference = static_cast<TFormClass*>(storage);
    TFormClass* form = nullptr;
    try {
        form = new (storage) TFormClass(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    FormCreated(*form);
}
