// The finders for addresses a script, a style sheet or a data URI encodes and the browser
// decodes: every harvester that runs a string through the matching decoder reads them.
#include "site/find/address_finders.h"

#include "text/ascii.h"
#include "text/hex.h"
#include "text/utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

// The value of up to `most` hex digits at `i` (at least one), the digits' count in `digits`.
std::uint32_t HexNumber(std::string_view text, std::size_t i, std::size_t most,
                        std::size_t& digits) {
    std::uint32_t value = 0;
    for (digits = 0; digits < most && i + digits < text.size(); ++digits) {
        const int digit = HexValue(text[i + digits]);
        if (digit < 0)
            break;
        value = std::min<std::uint32_t>(value * 16 + static_cast<unsigned>(digit), 0x110000);
    }
    return value;
}

void AppendCode(std::uint32_t code, std::string& out) {
    AppendUtf8(code == 0 || code > 0x10FFFF ? 0xFFFD : code, out);
}

std::string DecodeScriptStringEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char kind = i + 1 < text.size() && text[i] == '\\' ? text[i + 1] : '\0';
        std::size_t digits = 0;
        if (kind == 'u' && i + 2 < text.size() && text[i + 2] == '{') {
            const std::uint32_t code = HexNumber(text, i + 3, 6, digits);
            if (digits > 0 && i + 3 + digits < text.size() && text[i + 3 + digits] == '}') {
                AppendCode(code, out);
                i += 3 + digits;
                continue;
            }
        } else if (kind == 'u' || kind == 'x') {
            const std::size_t wanted = kind == 'u' ? 4 : 2;
            const std::uint32_t code = HexNumber(text, i + 2, wanted, digits);
            if (digits == wanted) {
                AppendCode(code, out);
                i += 1 + digits;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// CSS Syntax: a backslash and one to six hex digits, one white space after them swallowed;
// a backslash before any other character but a line break stands for that character.
std::string DecodeCssEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size() || text[i + 1] == '\n') {
            out += text[i];
            continue;
        }
        std::size_t digits = 0;
        const std::uint32_t code = HexNumber(text, i + 1, 6, digits);
        if (digits == 0) {
            out += text[++i];
            continue;
        }
        AppendCode(code, out);
        i += digits;
        if (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t'))
            ++i;
    }
    return out;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' || c == '-' ? 62 : c == '/' || c == '_' ? 63 : -1;
}

// The base64 text at `i` decoded, up to its first character outside the alphabet; `end` is
// where that character stands.
std::string Base64DecodeAt(std::string_view text, std::size_t i, std::size_t& end) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (; i < text.size(); ++i) {
        const int value = Base64Value(text[i]);
        if (value < 0)
            break;
        bits = (bits << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    while (i < text.size() && text[i] == '=')
        ++i;
    end = i;
    return out;
}

// Each place where `marker` stands (letter case aside), with the offset just after it.
template <typename OnMarker>
void ForEachMarker(std::string_view lowerBytes, std::string_view marker, OnMarker onMarker) {
    for (std::size_t at = lowerBytes.find(marker); at != std::string_view::npos;
         at = lowerBytes.find(marker, at + 1))
        onMarker(at, at + marker.size());
}

} // namespace

std::vector<FoundAddress> FindScriptEscaped(std::string_view bytes) {
    return FindInDecodedLines(bytes, "\\", DecodeScriptStringEscapes, Technique::ScriptEscape);
}

std::vector<FoundAddress> FindCssEscaped(std::string_view bytes) {
    return FindInDecodedLines(bytes, "\\", DecodeCssEscapes, Technique::CssEscape);
}

namespace {

// Whether `;base64,` or `atob(` may stand in the bytes, in any letter case: they hold `64,`, or
// a `(` after a `b`. Most pages hold neither, and need no lower-case copy.
bool MayHoldBase64(std::string_view bytes) {
    if (bytes.find("64,") != std::string_view::npos)
        return true;
    for (std::size_t at = bytes.find('('); at != std::string_view::npos;
         at = bytes.find('(', at + 1))
        if (at > 0 && AsciiLower(bytes[at - 1]) == 'b')
            return true;
    return false;
}

} // namespace

std::vector<FoundAddress> FindBase64(std::string_view bytes) {
    if (!MayHoldBase64(bytes))
        return {};
    const std::vector<std::size_t> starts = LineStarts(bytes);
    const std::string lower = Lowercase(bytes);
    std::vector<FoundAddress> found;
    const auto decodeAt = [&](std::size_t marker, std::size_t i) {
        std::size_t end = i;
        for (AddressAt& at : AddressesIn(Base64DecodeAt(bytes, i, end)))
            found.push_back({LineOf(starts, marker), std::move(at.address), Technique::Base64});
    };
    ForEachMarker(lower, ";base64,", decodeAt);
    ForEachMarker(lower, "atob(", [&](std::size_t marker, std::size_t i) {
        while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i])))
            ++i;
        if (i < bytes.size() && std::string_view("'\"`").find(bytes[i]) != std::string_view::npos)
            decodeAt(marker, i + 1);
    });
    return found;
}
