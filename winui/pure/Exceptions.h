// The failures that the layer and the program raise. Each carries the message shown to the
// user and, for the last-resort start-up report, its class name and the address of the code
// that raised it; one raised because a system call failed keeps the system's error code.
#pragma once

#include <string>

class Exception {
public:
    explicit Exception(std::string message, unsigned long systemError = 0);
    virtual ~Exception() = default;

    const std::string& Message() const { return message_; }
    virtual const char* ClassName() const { return "Exception"; }
    const void* RaiseAddress() const { return raiseAddress_; }
    // The system's last-error code where a system call failed; zero for any other failure.
    unsigned long SystemError() const { return systemError_; }

private:
    std::string message_;
    const void* raiseAddress_;
    unsigned long systemError_;
};

#define MIREVOX_EXCEPTION_CLASS(Name, Base)                                                        \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char* ClassName() const override { return #Name; }                                   \
    }

// Ends a handler silently: the failure handler shows nothing for it.
MIREVOX_EXCEPTION_CLASS(EAbort, Exception);
// The system refused a window, a class, a font or memory for one of them.
MIREVOX_EXCEPTION_CLASS(EOutOfResources, Exception);
MIREVOX_EXCEPTION_CLASS(EClipboardException, Exception);
// A form description that cannot be read: its message names what and on which line.
MIREVOX_EXCEPTION_CLASS(EReadError, Exception);

#undef MIREVOX_EXCEPTION_CLASS
