/*
 * Starts the program and holds the handles of its main window's controls once that window is
 * visible and complete. Six of the controls are found by class and text together, so the lookup
 * works only while they still hold their start-up texts. Afterwards the Generate press is posted
 * without waiting, and its outcome is seen by polling the memo. The screen density is a per-user
 * registry value, so it has to be written before the program that should see it is started.
 */
#include "RunningMirevox.h"

#include "linkcode/linkcode.h"

#include <stdexcept>

namespace driver {

namespace {

void WriteLogPixels(DWORD dotsPerInch) {
    HKEY desktop = nullptr;
    // Opens the key, or creates it if missing, with the right to set values and no more.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &desktop, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the desktop settings");
    const LONG written =
        RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&dotsPerInch), sizeof dotsPerInch);
    // Closed before the result is looked at, so that the throw below does not leak the key.
    RegCloseKey(desktop);
    if (written != ERROR_SUCCESS)
        throw std::runtime_error("cannot set the screen density");
}

constexpr DWORD defaultDensity = 96;

} // namespace

std::string InitialCode() {
    return BuildLinkCode(initialRealAddress, initialFakeAddress, initialLinkText);
}

ScreenDensity::ScreenDensity(int dotsPerInch) {
    WriteLogPixels(static_cast<DWORD>(dotsPerInch));
}

ScreenDensity::~ScreenDensity() {
    WriteLogPixels(defaultDensity);
}

RunningMirevox::RunningMirevox() : program_(ProgramPath()) {
    // A timeout gives null. The throw then still destroys program_, since that member is already
    // constructed.
    mainWindow_ = program_.WaitForWindow("TfrmMain");
    if (!mainWindow_)
        throw std::runtime_error("the main window did not appear");
    const auto child = [&](const char* className, const char* text) {
        return ChildWithText(mainWindow_, className, text);
    };
    // The window can exist before its children do, so each round looks up the whole set again and
    // a single missing control fails the round. Visibility is tested last, once all the handles
    // are there.
    const bool complete = WaitUntil([&] {
        controls_ = {child("TEdit", initialRealAddress),
                     child("TEdit", initialFakeAddress),
                     child("TEdit", initialLinkText),
                     child("TButton", "Generate HTML code"),
                     child("TCheckBox", "Auto copy generated HTML code to clipboard"),
                     ChildOfClass(mainWindow_, "TMemo"),
                     child("TButton", "Exit"),
                     child("TButton", "About")};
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

void RunningMirevox::Sync() const {
    DWORD_PTR ignored = 0;
    // WM_NULL asks for nothing; the reply itself shows that the window's thread is handling
    // messages. After 10000 ms the call gives up and Sync returns all the same.
    SendMessageTimeoutA(mainWindow_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
}

void RunningMirevox::PressGenerate() const {
    // Posted, not sent: the handler may open a modal box, and a sent click would hold the test
    // until that box closed.
    PostMessageA(controls_.generate, BM_CLICK, 0, 0);
}

bool RunningMirevox::WaitForCode(const std::string& text) const {
    return WaitUntil([&] { return Text(controls_.code) == text; });
}

bool RunningMirevox::ShowsMessageBox() const {
    for (HWND window : program_.TopLevelWindows())
        if (ClassName(window) == "#32770")
            return true;
    return false;
}

} // namespace driver
