#include "site/files/wide_paths.h"

#include "text/utf16.h"

#include <string>
#include <vector>

std::wstring WideOf(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8Of(const std::wstring& wide) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return Utf8OfUtf16({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
}

std::wstring WidePath(const std::string& path) {
    const std::wstring wide = WideOf(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) // \\server\share
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

namespace {

// The final path put together from the drive whose volume holds the file and the file's path
// on that volume: for a system that gives no final path longer than MAX_PATH (Wine).
std::wstring FinalPathFromVolume(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    std::vector<char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileNameInfo, name,
                                      static_cast<DWORD>(buffer.size())))
        return {};
    wchar_t drives[256] = {};
    const DWORD length = GetLogicalDriveStringsW(255, drives);
    for (const wchar_t* drive = drives; drive < drives + length && *drive != L'\0';
         drive += wcslen(drive) + 1) {
        DWORD serial = 0;
        if (GetVolumeInformationW(drive, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) &&
            serial == info.dwVolumeSerialNumber)
            return std::wstring(drive, 2) +
                   std::wstring(name->FileName, name->FileNameLength / sizeof(wchar_t));
    }
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
}

} // namespace

std::string FinalPathOf(HANDLE handle) {
    std::wstring path(32768, L'\0'); // the longest path there is
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 && GetLastError() == ERROR_MORE_DATA)
        return Utf8Of(FinalPathFromVolume(handle));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return Utf8Of(L"\\\\" + path.substr(8));
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return Utf8Of(path.substr(4));
    return Utf8Of(path);
}

std::string SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    if (message.empty())
        return "system error " + std::to_string(error);
    return Utf8Of(message);
}
