#include "MainWindow.h"

#include "driver/Driver.h"

namespace mainwindow {

HWND ControlWithText(HWND main, const std::string& className, const std::string& prefix) {
    for (HWND child : driver::Children(main))
        if (driver::ClassName(child) == className && driver::Text(child).rfind(prefix, 0) == 0)
            return child;
    return nullptr;
}

bool GenerateCode(HWND main) {
    HWND memo = driver::ChildOfClass(main, "TMemo");
    PostMessageA(ControlWithText(main, "TButton", "Generate"), BM_CLICK, 0, 0);
    return driver::WaitUntil([&] { return !driver::Text(memo).empty(); });
}

std::vector<std::string> UserState(HWND main) {
    std::vector<std::string> state;
    for (HWND child : driver::Children(main)) {
        const std::string className = driver::ClassName(child);
        if (className == "TEdit" || className == "TMemo")
            state.push_back(className + " " + driver::Text(child));
        else if (className == "TCheckBox")
            state.push_back(
                className + " " +
                (SendMessageA(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "unchecked"));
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
    return driver::WaitUntil([&] {
        const auto selection = static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0));
        return LOWORD(selection) == 0 && HIWORD(selection) == 1;
    });
}

} // namespace mainwindow
