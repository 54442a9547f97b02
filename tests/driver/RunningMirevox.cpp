#include "RunningMirevox.h"

#include <stdexcept>

namespace {

void WriteLogPixels(DWORD dotsPerInch) {
    HKEY desktop = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &desktop, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the desktop settings");
    const LONG written =
        RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&dotsPerInch), sizeof dotsPerInch);
    RegCloseKey(desktop);
    if (written != ERROR_SUCCESS)
        throw std::runtime_error("cannot set the screen density");
}

constexpr DWORD defaultDensity = 96;

} // namespace

ScreenDensity::ScreenDensity(int dotsPerInch) {
    WriteLogPixels(static_cast<DWORD>(dotsPerInch));
}

ScreenDensity::~ScreenDensity() {
    WriteLogPixels(defaultDensity);
}

RunningMirevox::RunningMirevox() : program_(driver::ProgramPath()) {
    mainWindow_ = program_.WaitForWindow("TfrmMain");
    if (!mainWindow_)
        throw std::runtime_error("the main window did not appear");
    windowThread_ = GetWindowThreadProcessId(mainWindow_, nullptr);
    const bool complete = driver::WaitUntil([&] {
        controls_ = {ChildWithText("TEdit", initialRealAddress),
                     ChildWithText("TEdit", initialFakeAddress),
                     ChildWithText("TEdit", initialLinkText),
                     ChildWithText("TButton", "Generate HTML code"),
                     ChildWithText("TCheckBox", "Auto copy generated HTML code to clipboard"),
                     driver::ChildOfClass(mainWindow_, "TMemo"),
                     ChildWithText("TButton", "Exit"),
                     ChildWithText("TButton", "About")};
        const HWND all[] = {controls_.realAddress, controls_.fakeAddress, controls_.linkText,
                            controls_.generate,    controls_.autoCopy,    controls_.code,
                            controls_.exit,        controls_.about};
        for (HWND control : all)
            if (!control)
                return false;
        return IsWindowVisible(mainWindow_) != FALSE;
    });
    if (!complete)
        throw std::runtime_error("the main window did not show all its controls");
}

HWND RunningMirevox::ChildWithText(const std::string& className, const std::string& text) const {
    for (HWND child : driver::Children(mainWindow_))
        if (driver::ClassName(child) == className && driver::Text(child) == text)
            return child;
    return nullptr;
}

void RunningMirevox::Sync() const {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(mainWindow_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
}

void RunningMirevox::PressGenerate() const {
    PostMessageA(controls_.generate, BM_CLICK, 0, 0);
}

bool RunningMirevox::WaitForCode(const std::string& text) const {
    return driver::WaitUntil([&] { return driver::Text(controls_.code) == text; });
}

bool RunningMirevox::ShowsMessageBox() const {
    for (HWND window : program_.TopLevelWindows())
        if (driver::ClassName(window) == "#32770")
            return true;
    return false;
}

HWND RunningMirevox::FocusedControl() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(windowThread_, &info) ? info.hwndFocus : nullptr;
}

bool RunningMirevox::BringToFront() const {
    SetForegroundWindow(mainWindow_);
    return driver::WaitUntil([&] { return GetForegroundWindow() == mainWindow_; });
}

std::pair<int, int> Selection(HWND edit) {
    const auto range = static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0));
    return {LOWORD(range), HIWORD(range)};
}

bool Checked(HWND checkBox) {
    return SendMessageA(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void PressKey(WORD virtualKey, bool withShift) {
    INPUT inputs[4] = {};
    UINT count = 0;
    const auto add = [&](WORD key, DWORD flags) {
        INPUT& input = inputs[count++];
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
    };
    if (withShift)
        add(VK_SHIFT, 0);
    add(virtualKey, 0);
    add(virtualKey, KEYEVENTF_KEYUP);
    if (withShift)
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    SendInput(count, inputs, sizeof(INPUT));
}
