#include "ThemeManager.h"

#include <windows.h>

#include <commctrl.h>

TThemeManager::TThemeManager(TComponent* Owner) : TComponent(Owner) {
    // Loads the common controls that the process's manifest selects, before the form's
    // windows are created, so that the classes they extend are the themed ones wherever a
    // manifest asks for them.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
}
