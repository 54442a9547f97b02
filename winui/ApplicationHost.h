// What the controls and forms need of the application, without knowing it: the window that
// owns every form's window, the failure handler that the window procedure hands failures
// to, the message loop that a modal form turns, the application's say on a form's close
// and minimise requests (the main form's end the program and go to the taskbar), and the
// apartment the shell asks for. It sits
// below the controls; the one application object installs itself as the host.
#pragma once

#include "pure/Component.h"

#include <windows.h>

class TForm;

class ApplicationHost {
public:
    // The host in place: the application object, which exists for the program's whole life.
    static ApplicationHost& Current() { return *current_; }

    virtual HWND OwnerWindow() const = 0;
    // Called from within a catch block: shows the failure being handled, unless it is EAbort.
    virtual void HandleException(TObject* Sender) = 0;
    // One turn of the loop: one message, or a wait for the next one when there is none.
    virtual void HandleMessage() = 0;
    virtual bool Terminated() const = 0;
    // True when the application took the request itself, as it does for its main form.
    virtual bool CloseForm(TForm& form) = 0;
    virtual bool MinimizeForm(TForm& form) = 0;
    // The one thread joins a single-threaded apartment, as the shell asks of its callers, once.
    virtual void JoinApartment() = 0;

protected:
    ApplicationHost() { current_ = this; }
    ~ApplicationHost() { current_ = nullptr; }
    ApplicationHost(const ApplicationHost&) = delete;
    ApplicationHost& operator=(const ApplicationHost&) = delete;

private:
    static inline ApplicationHost* current_ = nullptr;
};
