#include "MainWindow.h"

#include "driver/Driver.h"

namespace mainwindow {

std::vector<std::string> UserState(HWND main) {
    std::vector<std::string> state;
    for (HWND child : driver::Children(main)) {
        const std::string className = driver::ClassName(child);
        if (className == "TEdit" || className == "TMemo")
            state.push_back(className + " " + driver::Text(child));
        else if (className == "TCheckBox")
            state.push_back(className + " " + (driver::Checked(child) ? "checked" : "unchecked"));
    }
    state.push_back("clipboard " + driver::ClipboardText());
    return state;
}

// A sent message overtakes posted ones, so the marker is a posted selection change in an
// edit box, read back with sent ones: once it shows, everything posted before it was handled.
bool HandledPostedMessages(HWND main) {
    HWND edit = driver::ChildOfClass(main, "TEdit");
    SendMessageA(edit, EM_SETSEL, 0, 0);
    PostMessageA(edit, EM_SETSEL, 0, 1);
    return driver::WaitUntil([&] { return driver::Selection(edit) == std::make_pair(0, 1); });
}

} // namespace mainwindow
