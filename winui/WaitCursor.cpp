/*
 * Keeps the handle that SetCursor returns, so nested waits unwind in reverse order.
 */
#include "WaitCursor.h"

TWaitCursor::TWaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}

TWaitCursor::~TWaitCursor() {
    SetCursor(previous_);
}
