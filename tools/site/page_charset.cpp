#include "page_charset.h"

#include "text_bytes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of windows-1252 is Latin-1. The five
// bytes the code page leaves out map to the control characters of the same value, as they
// do in browsers.
constexpr std::array<std::uint16_t, 32> highControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::uint32_t CodePointOf(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? highControlRange[byte - 0x80u] : byte;
}

std::string_view TrimAsciiSpace(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Decodes one UTF-8 sequence at `at`; 0 for an ill-formed one.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, std::uint32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    return length;
}

} // namespace

PageCharset CharsetOfLabel(std::string_view label) {
    const std::string name = Lowercase(TrimAsciiSpace(label));
    static constexpr std::string_view utf8Labels[] = {
        "utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"};
    static constexpr std::string_view windows1252Labels[] = {
        "windows-1252", "cp1252",      "x-cp1252",        "iso-8859-1", "iso8859-1",
        "iso88591",     "iso_8859-1",  "iso_8859-1:1987", "latin1",     "l1",
        "ascii",        "us-ascii",    "ansi_x3.4-1968",  "cp819",      "ibm819",
        "iso-ir-100",   "csisolatin1", "iso-8859-1:1987"};
    for (std::string_view known : utf8Labels)
        if (name == known)
            return PageCharset::Utf8;
    for (std::string_view known : windows1252Labels)
        if (name == known)
            return PageCharset::Windows1252;
    return PageCharset::Unsupported;
}

std::string_view CharsetInContentType(std::string_view content) {
    const std::string lower = Lowercase(content);
    const std::size_t key = lower.find("charset");
    if (key == std::string::npos)
        return {};
    std::size_t at = key + 7;
    while (at < content.size() && std::isspace(static_cast<unsigned char>(content[at])))
        ++at;
    if (at >= content.size() || content[at] != '=')
        return {};
    ++at;
    while (at < content.size() && std::isspace(static_cast<unsigned char>(content[at])))
        ++at;
    std::size_t end = at;
    if (at < content.size() && (content[at] == '"' || content[at] == '\'')) {
        const char quote = content[at++];
        end = content.find(quote, at);
        return end == std::string_view::npos ? std::string_view{} : content.substr(at, end - at);
    }
    while (end < content.size() && content[end] != ';' &&
           !std::isspace(static_cast<unsigned char>(content[end])))
        ++end;
    return content.substr(at, end - at);
}

std::size_t ByteOrderMark(std::string_view bytes, PageCharset& charset) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        charset = PageCharset::Utf8;
        return 3;
    }
    if (bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 2) == "\xFF\xFE") {
        charset = PageCharset::Unsupported;
        return 2;
    }
    return 0;
}

Utf8View Windows1252AsUtf8(std::string_view bytes) {
    Utf8View view;
    view.text.reserve(bytes.size() + bytes.size() / 8);
    view.originalOffset.reserve(bytes.size() + bytes.size() / 8 + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        AppendUtf8(CodePointOf(static_cast<unsigned char>(bytes[i])), view.text);
        view.originalOffset.resize(view.text.size(), i);
    }
    view.originalOffset.push_back(bytes.size());
    return view;
}

bool Utf8AsWindows1252(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    for (std::size_t at = 0; at < utf8.size();) {
        std::uint32_t code = 0;
        const std::size_t length = DecodeUtf8(utf8, at, code);
        if (length == 0)
            return false;
        at += length;
        if (code < 0x80 || (code >= 0xA0 && code < 0x100)) {
            bytes += static_cast<char>(code);
            continue;
        }
        const auto found = std::find(highControlRange.begin(), highControlRange.end(), code);
        if (found == highControlRange.end())
            return false;
        bytes += static_cast<char>(0x80 + (found - highControlRange.begin()));
    }
    return true;
}
