// Brings the system's visual style to the program's windows where the system offers it:
// with a manifest beside the executable that asks for common controls 6.0, the standard
// controls that the forms superclass come from that version once it is loaded, and the
// forms and the About box take the theme. Without one the classic look stays.
#pragma once

#include "Component.h"

class TThemeManager : public TComponent {
public:
    explicit TThemeManager(TComponent* Owner);
    const char* ClassName() const override { return "TThemeManager"; }

    // True while the theme services are in force for this program: the theme library is
    // loaded, the application and the system are themed, and common controls are 6.0 or later.
    static bool ThemesEnabled();
};
