// The process entry: the platform's start-up around the program's main routine, and the
// last-resort report for a failure before the message loop runs.
#include "Startup.h"

#include "Application.h"
#include "pure/FailureText.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

int ShowRequest() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

// Without this the system scales the program's bitmap on dense screens and tells it 96 pixels
// per inch; looked up at run time so that the program still starts where it does not exist.
void DeclareDensityAware() {
    using SetProcessDpiAwareFunction = BOOL(WINAPI*)();
    if (HMODULE user = GetModuleHandleA("user32.dll"))
        if (auto declare = reinterpret_cast<SetProcessDpiAwareFunction>(
                reinterpret_cast<void (*)()>(GetProcAddress(user, "SetProcessDPIAware"))))
            declare();
}

struct FailureOrigin {
    std::string moduleName;
    std::uintptr_t offset = 0;
};

FailureOrigin OriginOf(const void* address) {
    HMODULE module = nullptr;
    if (!address || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                        static_cast<LPCSTR>(address), &module))
        module = GetModuleHandleA(nullptr);
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    std::string name = path;
    name.erase(0, name.find_last_of('\\') + 1);
    const auto base = reinterpret_cast<std::uintptr_t>(module);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return {name, address ? at - base : 0};
}

// Called from within a catch block.
void ShowLastResortReport() {
    std::string text;
    try {
        throw;
    } catch (const Exception& failure) {
        const FailureOrigin origin = OriginOf(failure.RaiseAddress());
        text = LastResortReportText(failure.ClassName(), origin.moduleName, origin.offset,
                                    failure.Message());
    } catch (const std::exception& failure) {
        const FailureOrigin origin = OriginOf(nullptr);
        text = LastResortReportText("Exception", origin.moduleName, 0, failure.what());
    } catch (...) {
        const FailureOrigin origin = OriginOf(nullptr);
        text = LastResortReportText("Exception", origin.moduleName, 0, "");
    }
    MessageBoxA(nullptr, text.c_str(), "Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const int showRequest = ShowRequest();
    int exitCode = 0;
    try {
        DeclareDensityAware();
        Application.Open(showRequest);
        ProgramMain();
    } catch (...) {
        try {
            ShowLastResortReport();
        } catch (...) {
            // Not even the report could be shown; the exit code still tells.
        }
        exitCode = 1;
    }
    try {
        Application.Close();
    } catch (...) {
        exitCode = 1;
    }
    return exitCode;
}
