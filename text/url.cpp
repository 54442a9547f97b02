/*
 * Writes opaque URLs with percent-encoding and decodes such sequences. SerialisedOpaqueUrl cleans
 * its input first, then goes through it once, keeping track of the part it is in, as Encoded
 * decides by part and encoding.
 */
#include "url.h"

#include "hex.h"

namespace {

enum class UrlPart { Path, Query, Fragment };

bool Encoded(unsigned char byte, UrlPart part, UrlEncoding encoding) {
    if (byte < 0x20 || (byte > 0x7E && encoding == UrlEncoding::Whole))
        return true;
    if (encoding == UrlEncoding::Trimmed)
        return byte == ' ' && part != UrlPart::Path;
    const std::string_view set = part == UrlPart::Path    ? ""
                                 : part == UrlPart::Query ? " \"<>"
                                                          : " \"<>`";
    return set.find(static_cast<char>(byte)) != std::string_view::npos;
}

} // namespace

std::optional<std::string> SerialisedOpaqueUrl(std::string_view afterScheme, UrlEncoding encoding) {
    std::string rest;
    for (char c : afterScheme)
        if (c != '\t' && c != '\n' && c != '\r')
            rest += c;
    // Done after the tabs and line breaks are gone, so that a blank before a final line break is
    // trimmed too; likewise a / behind a leading tab is seen as the first character below.
    while (!rest.empty() && static_cast<unsigned char>(rest.back()) <= 0x20)
        rest.pop_back();
    if (!rest.empty() && rest.front() == '/')
        return std::nullopt;
    std::string out;
    UrlPart part = UrlPart::Path;
    for (char c : rest) {
        // A delimiter changes the part and is written as it is. The part only moves forward: in
        // a#b?c the ? is fragment text.
        if (c == '#' && part != UrlPart::Fragment)
            part = UrlPart::Fragment;
        else if (c == '?' && part == UrlPart::Path)
            part = UrlPart::Query;
        else if (Encoded(static_cast<unsigned char>(c), part, encoding)) {
            out += '%';
            AppendHexByte(out, static_cast<unsigned char>(c), HexCase::Upper);
            continue;
        }
        out += c;
    }
    return out;
}

std::string_view OpaquePath(std::string_view serialised) {
    return serialised.substr(0, serialised.find_first_of("?#"));
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: for %4 alone, i + 2 equals the size and the % is
        // copied.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
