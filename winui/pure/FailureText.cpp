/*
 * Builds both failure texts as plain strings, each with its own rule for the closing full stop.
 */
#include "FailureText.h"

#include <cstdio>

std::string FailureBoxText(std::string_view message) {
    std::string text(message);
    // Without the cast, a byte above 127 would compare as negative where char is signed, and get
    // no stop.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string LastResortReportText(std::string_view className, std::string_view moduleName,
                                 std::uintptr_t offset, std::string_view message) {
    // Sixteen hex digits and the terminator; 0x1234 prints as 00001234.
    char address[17];
    std::snprintf(address, sizeof address, "%08llX", static_cast<unsigned long long>(offset));
    std::string text = "Exception ";
    text.append(className);
    text += " in module ";
    text.append(moduleName);
    text += " at ";
    text += address;
    text += ".\n";
    text.append(message);
    if (!message.empty() && message.back() != '.')
        text += '.';
    constexpr std::size_t longest = 1023;
    if (text.size() > longest)
        text.resize(longest);
    return text;
}
