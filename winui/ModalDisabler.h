// Makes a box or dialog modal to the whole program: every visible, enabled top-level window
// of this thread except `keep` is disabled for the object's life, then enabled again.
#pragma once

#include <windows.h>

#include <vector>

class ModalDisabler {
public:
    explicit ModalDisabler(HWND keep);
    ~ModalDisabler();
    ModalDisabler(const ModalDisabler&) = delete;
    ModalDisabler& operator=(const ModalDisabler&) = delete;

private:
    static BOOL CALLBACK Collect(HWND window, LPARAM context);

    HWND keep_;
    std::vector<HWND> disabled_;
};
