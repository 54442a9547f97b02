// What the About and link tests need of the main window beyond the driver: what the user typed
// and got, to show that it stays as it was, and a way to wait for posted messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace mainwindow {

// The edit texts, the memo, the check box and the clipboard, one readable line each.
std::vector<std::string> UserState(HWND main);

// Waits until the program has handled every message posted to `main` or its controls so far.
bool HandledPostedMessages(HWND main);

} // namespace mainwindow
