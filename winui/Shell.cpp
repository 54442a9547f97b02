#include "Shell.h"

#include "ApplicationHost.h"
#include "SystemLibrary.h"

#include <windows.h>

void ShellOpen(const char* target) {
    // Extensions that the shell hands the target to may run through COM.
    ApplicationHost::Current().JoinApartment();
    using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    static const auto shellExecute =
        SystemProcedure<ShellExecuteFunction>("shell32.dll", "ShellExecuteA");
    shellExecute(GetDesktopWindow(), "open", target, nullptr, nullptr, SW_SHOWNORMAL);
}
