// Brings the system's visual style to the program's windows where the system offers it.
// The theme services take effect only with a manifest beside the executable that asks for
// common controls 6.0, an active theme and a themed application; then the standard controls
// that the forms superclass come from that version, once it is loaded, and the forms and the
// About box take the theme. None is embedded, so without one the classic look stays.
#pragma once

#include "pure/Component.h"

class TThemeManager : public TComponent {
public:
    explicit TThemeManager(TComponent* Owner);
    const char* ClassName() const override { return "TThemeManager"; }
};
