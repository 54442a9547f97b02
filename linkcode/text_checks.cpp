#include "text_checks.h"

#include "text/ascii.h"
#include "text/utf8.h"

#include <stdexcept>

void RequireUtf8(std::string_view text, std::string_view what) {
    const std::size_t at = FirstInvalidUtf8(text);
    // The position counts from 0 and the message from 1, so a bad first byte is reported as byte
    // 1.
    if (at != std::string_view::npos)
        throw std::invalid_argument("the " + std::string(what) + " is not valid UTF-8 (byte " +
                                    std::to_string(at + 1) + ")");
}

std::string_view TrimmedText(std::string_view text) {
    // Only this comparison counts as blank: code 127 and every byte from 128 up stay.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0;
    // Text that is blank throughout moves first to the end; the second loop then stops at once and
    // the view is empty.
    while (first < text.size() && blank(text[first]))
        ++first;
    std::size_t end = text.size();
    while (end > first && blank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

namespace {

bool IsAsciiLetter(char c) {
    return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z';
}

} // namespace

std::size_t FindIgnoringCase(std::string_view text, std::string_view part, std::size_t from) {
    // Comparing at with the size first keeps the unsigned subtraction from wrapping, so a from
    // past the end gives npos even for an empty part.
    for (std::size_t at = from; at <= text.size() && part.size() <= text.size() - at; ++at) {
        std::size_t i = 0;
        while (i < part.size() && AsciiLower(text[at + i]) == AsciiLower(part[i]))
            ++i;
        if (i == part.size())
            return at;
    }
    return std::string_view::npos;
}

namespace {

// The target as the URL parser reads it before anything else: C0 controls and blanks at both
// ends trimmed, every tab and line break left out.
std::string ParsedInput(std::string_view target) {
    std::string input;
    for (char c : TrimmedText(target))
        if (c != '\t' && c != '\n' && c != '\r')
            input += c;
    return input;
}

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

} // namespace

std::string LinkScheme(std::string_view target) {
    std::string scheme;
    for (char c : ParsedInput(target)) {
        if (c == ':')
            return scheme;
        const bool digitOrMark = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!IsAsciiLetter(c) && (scheme.empty() || !digitOrMark))
            return {};
        scheme += AsciiLower(c);
    }
    return {};
}

void RequireHarmlessDecoy(std::string_view decoy, std::string_view what) {
    const std::string scheme = LinkScheme(decoy);
    constexpr std::string_view rule = "; a decoy must be an address or a mailto: target";
    if (!scheme.empty() && scheme != "mailto")
        throw std::invalid_argument("the " + std::string(what) + " has the scheme " + scheme + ":" +
                                    std::string(rule));
    // Without a scheme the decoy is resolved against the page's http: or https: address, where
    // two slashes in any mix of / and \ begin another host's address.
    const std::string input = ParsedInput(decoy);
    if (scheme.empty() && input.size() >= 2 && IsSlash(input[0]) && IsSlash(input[1]))
        throw std::invalid_argument("the " + std::string(what) + " begins with " +
                                    input.substr(0, 2) + ", which leads to another host" +
                                    std::string(rule));
}
