// What the About and link tests need of the main window beyond the driver: its controls by
// caption, and what the user typed and got, to show that it stays as it was.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace mainwindow {

// The first control of this class whose text starts with `prefix`, or null.
HWND ControlWithText(HWND main, const std::string& className, const std::string& prefix);

// Presses Generate and waits until the code is in the memo; false if it does not come.
bool GenerateCode(HWND main);

// The edit texts, the memo, the check box and the clipboard, one readable line each.
std::vector<std::string> UserState(HWND main);

// Waits until the program has handled every message posted to `main` or its controls so far.
bool HandledPostedMessages(HWND main);

} // namespace mainwindow
