#include "ThemeManager.h"

#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

namespace {

template <class Function> Function Lookup(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(
                        reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                  : nullptr;
}

bool CommonControlsSixOrLater() {
    HMODULE module = GetModuleHandleA("comctl32.dll");
    auto getVersion = Lookup<DLLGETVERSIONPROC>(module, "DllGetVersion");
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    return getVersion && SUCCEEDED(getVersion(&version)) && version.dwMajorVersion >= 6;
}

} // namespace

TThemeManager::TThemeManager(TComponent* Owner) : TComponent(Owner) {
    // Loads the common controls that the process's manifest selects, so that the standard
    // classes the controls extend are the themed ones where a manifest asks for them.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
}

bool TThemeManager::ThemesEnabled() {
    HMODULE theme = GetModuleHandleA("uxtheme.dll");
    using Query = BOOL(WINAPI*)();
    auto isAppThemed = Lookup<Query>(theme, "IsAppThemed");
    auto isThemeActive = Lookup<Query>(theme, "IsThemeActive");
    return isAppThemed && isThemeActive && isAppThemed() && isThemeActive() &&
           CommonControlsSixOrLater();
}
