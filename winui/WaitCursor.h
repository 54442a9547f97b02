// The system's wait cursor while a piece of work keeps the window's thread from its messages;
// the cursor that was there before comes back when the work ends, however it ends.
#pragma once

#include <windows.h>

class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    HCURSOR previous_;
};
