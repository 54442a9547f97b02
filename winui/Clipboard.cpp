#include "Clipboard.h"

#include "ApplicationHost.h"
#include "pure/Exceptions.h"

#include <windows.h>

#include <cstring>

namespace {

// Other programs hold the clipboard for a moment after each change, to read it; a few short
// tries ride that out, while a clipboard that stays held fails soon.
bool OpenClipboardBriefly(HWND owner) {
    constexpr int tries = 5;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(10);
    }
    return false;
}

class OpenedClipboard {
public:
    OpenedClipboard() {
        // Opened with an owner: EmptyClipboard fails on Windows for a clipboard opened
        // without one.
        if (!OpenClipboardBriefly(ApplicationHost::Current().OwnerWindow()))
            throw EClipboardException("Cannot open clipboard", GetLastError());
    }
    ~OpenedClipboard() { CloseClipboard(); }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

} // namespace

void TClipboard::SetAsText(const std::string& text) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!memory)
        throw EOutOfResources("Out of memory", GetLastError());
    void* bytes = GlobalLock(memory);
    if (!bytes) {
        const DWORD error = GetLastError();
        GlobalFree(memory);
        throw EOutOfResources("Out of memory", error);
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    try {
        OpenedClipboard clipboard;
        if (!EmptyClipboard())
            throw EClipboardException("Cannot open clipboard", GetLastError());
        // Once SetClipboardData succeeds the system owns the memory.
        if (!SetClipboardData(CF_TEXT, memory))
            throw EClipboardException("Cannot put the text on the clipboard", GetLastError());
    } catch (...) {
        GlobalFree(memory);
        throw;
    }
}

TClipboard& Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}
