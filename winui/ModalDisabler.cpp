/*
 * Gathers the windows to block in one enumeration, then disables them, and on destruction enables
 * exactly those that still exist.
 */
#include "ModalDisabler.h"

ModalDisabler::ModalDisabler(HWND keep) : keep_(keep) {
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
    for (HWND window : disabled_)
        EnableWindow(window, FALSE);
}

ModalDisabler::~ModalDisabler() {
    for (HWND window : disabled_)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
}

BOOL CALLBACK ModalDisabler::Collect(HWND window, LPARAM context) {
    // Called from the system's frames: nothing may unwind through them.
    try {
        auto* self = reinterpret_cast<ModalDisabler*>(context);
        // Windows already disabled are skipped, so an inner modal box does not enable what an
        // outer one has blocked.
        if (window != self->keep_ && IsWindowVisible(window) && IsWindowEnabled(window))
            self->disabled_.push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}
