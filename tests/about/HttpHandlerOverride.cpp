/*
 * Replaces the command registered for opening http addresses and puts the earlier state back on
 * destruction. The constructor first adds a per-user registration where the user has none, then
 * reads the merged registry back and overwrites the HKEY_CLASSES_ROOT command if it still differs.
 * Two flags and the saved command record which steps were taken, and the destructor goes by them.
 * An absent command is nullopt throughout.
 */
#include "HttpHandlerOverride.h"

#include <stdexcept>

namespace {

constexpr const char* commandKey = "http\\shell\\open\\command";
constexpr const char* userClasses = "Software\\Classes";

std::optional<std::string> DefaultValue(HKEY root, const char* subkey) {
    char value[1024] = {};
    DWORD size = sizeof value;
    // A missing key, a missing value and a command too long for the buffer all come back as
    // nullopt.
    if (RegGetValueA(root, subkey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(value);
}

bool KeyExists(HKEY root, const std::string& subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void SetDefaultValue(HKEY root, const std::string& subkey,
                     const std::optional<std::string>& value) {
    HKEY key = nullptr;
    // Opens the key if it exists and otherwise creates it, along with any missing keys on the path
    // to it.
    if (RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open registry key " + subkey);
    LSTATUS status = ERROR_SUCCESS;
    // The size passed for a string includes its closing null, as REG_SZ data must.
    if (value)
        status =
            RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                           static_cast<DWORD>(value->size() + 1));
    else if (RegDeleteValueA(key, nullptr) == ERROR_FILE_NOT_FOUND)
        status = ERROR_SUCCESS;
    // Closed before the status is looked at, so that the throw below does not leak the handle.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot set registry key " + subkey);
}

} // namespace

// The quotes keep a program path with spaces, and the address, one argument each.
std::string OpenCommand(const std::string& program) {
    return "\"" + program + "\" \"%1\"";
}

std::optional<std::string> HttpHandlerOverride::RegisteredCommand() {
    return DefaultValue(HKEY_CLASSES_ROOT, commandKey);
}

HttpHandlerOverride::HttpHandlerOverride(std::optional<std::string> command) {
    // The per-user registration is the one that Windows consults first.
    const std::string userHttp = std::string(userClasses) + "\\http";
    // An http key that the user already has is not touched here, because the destructor deletes
    // the whole tree once createdUserKey_ is set.
    if (command && !KeyExists(HKEY_CURRENT_USER, userHttp)) {
        createdUserKey_ = true;
        SetDefaultValue(HKEY_CURRENT_USER, std::string(userClasses) + "\\" + commandKey, command);
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, userHttp.c_str(), 0, KEY_SET_VALUE, &key) ==
            ERROR_SUCCESS) {
            // Windows takes a class key for a URL scheme when it has a value of this name; its
            // presence is what counts.
            RegSetValueExA(key, "URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
            RegCloseKey(key);
        }
    }
    // Wine does not merge the user's classes into HKEY_CLASSES_ROOT, and its shell reads only
    // the latter; there the machine-wide command gives way for the time being.
    if (RegisteredCommand() != command) {
        // Must be read before the overwrite below. If it is nullopt, the destructor removes the
        // value instead of writing one.
        previousClassesRootCommand_ = RegisteredCommand();
        overrodeClassesRoot_ = true;
        SetDefaultValue(HKEY_CLASSES_ROOT, commandKey, command);
    }
}

HttpHandlerOverride::~HttpHandlerOverride() {
    try {
        if (overrodeClassesRoot_)
            SetDefaultValue(HKEY_CLASSES_ROOT, commandKey, previousClassesRootCommand_);
    } catch (const std::exception&) {
        // A destructor cannot fail the test; the registration stays as the test set it.
    }
    if (createdUserKey_) {
        HKEY classes = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, userClasses, 0, KEY_ALL_ACCESS, &classes) ==
            ERROR_SUCCESS) {
            // The command key lies three levels below http, and a key with subkeys needs a tree
            // deletion.
            RegDeleteTreeA(classes, "http");
            RegCloseKey(classes);
        }
    }
}
