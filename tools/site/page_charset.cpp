/*
 * Decides which character set a label or a byte-order mark names, and converts text between
 * windows-1252 and UTF-8. A label is compared whole after trimming and lowercasing, and one in
 * neither list is Unsupported. The conversion to UTF-8 also builds a table of offsets, by which a
 * position found in the converted text leads back to the original bytes.
 */
#include "page_charset.h"

#include "windows1252.h"

#include "linkcode/text_checks.h"
#include "text/ascii.h"
#include "text/utf8.h"

#include <cctype>
#include <utility>
#include <variant>

PageCharset CharsetOfLabel(std::string_view label) {
    const std::string name = Lowercase(TrimmedText(label));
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
    // Searched in the lowercased copy; the offset is then used in `content` itself, so the label
    // keeps its letter case.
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
    // A quoted label runs to the same quote mark, and without a closing one there is no label. An
    // unquoted one stops at `;` or a blank: `charset=utf-8;x` gives `utf-8`.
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

// Without a mark `charset` is left as the caller set it. The two UTF-16 marks are recognised, but
// as Unsupported.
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
        AppendUtf8(Windows1252Character(static_cast<unsigned char>(bytes[i])), view.text);
        // Gives each byte just appended the offset i. The bytes E9 21 become C3 A9 21 with offsets
        // 0, 0, 1, and then 2 for the end.
        view.originalOffset.resize(view.text.size(), i);
    }
    view.originalOffset.push_back(bytes.size());
    return view;
}

bool Utf8AsWindows1252(std::string_view utf8, std::string& bytes) {
    auto converted = ToWindows1252(utf8);
    // On failure `bytes` keeps its old content.
    if (std::holds_alternative<Unmapped>(converted))
        return false;
    bytes = std::get<std::string>(std::move(converted));
    return true;
}
