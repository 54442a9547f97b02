// The byte scan that spares a page every finder: each finder reports only an address, and an
// address is found only around an `@` in the text that finder reads. So the page can give a
// finding only where its bytes hold what some finder turns into `@`, or reads as one:
// - `@` itself (the plain text, the document's text, everything decoded from it);
// - a character reference to `@` or to `%` (`&#64;`, `&#x25;`, `&commat;`, `&percnt;`), or `%`
//   before a reference or a quote, or `%40`: what character references and percent-decoding
//   make `@` of, also across the short literals a script joins;
// - a backslash: script and CSS escapes;
// - `;base64,` or `atob(`: base64 text a browser decodes;
// - a spelled-out separator: an opening bracket before `at`, `@`, `dot` or `.`, or `dot` between
//   blanks (a bare ` at ` counts only with a spelled dot).
// Blanks are read broadly: any byte from 0x80 up (a no-break space in some encoding) and any
// character reference may be one.
#include "site/find/address_finders.h"

#include "site/html/page_charset.h"
#include "text/ascii.h"

#include <cctype>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The value of the numeric character reference at the start of `text` ("&#..."), or -1.
long NumericReference(std::string_view text) {
    if (!StartsWith(text, "&#"))
        return -1;
    const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
    std::size_t at = hex ? 3 : 2;
    const std::size_t first = at;
    long value = 0;
    for (; at < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[at]))
                                    : std::isdigit(static_cast<unsigned char>(text[at])));
         ++at) {
        const char c = AsciiLower(text[at]);
        value = value * (hex ? 16 : 10) + (c <= '9' ? c - '0' : c - 'a' + 10);
        if (value > 0x10FFFF)
            return -1;
    }
    return at == first ? -1 : value;
}

// Past the blanks, as broadly read, from `at`.
std::size_t SkipMaybeBlanks(std::string_view lower, std::size_t at) {
    while (at < lower.size()) {
        const auto c = static_cast<unsigned char>(lower[at]);
        if (c == ' ' || c == '\t' || c >= 0x80) {
            ++at;
        } else if (c == '&') {
            const std::size_t end = lower.find(';', at);
            if (end == std::string_view::npos || end - at > 8)
                return at;
            at = end + 1;
        } else {
            return at;
        }
    }
    return at;
}

bool MayBeBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || byte == '\t' || byte >= 0x80 || c == ';';
}

bool MayHoldSpelledSeparator(std::string_view lower) {
    for (std::size_t at = lower.find_first_of("[({<"); at != std::string_view::npos;
         at = lower.find_first_of("[({<", at + 1)) {
        const std::string_view rest = lower.substr(SkipMaybeBlanks(lower, at + 1));
        if (StartsWith(rest, "at") || StartsWith(rest, "dot") || StartsWith(rest, "@") ||
            StartsWith(rest, "."))
            return true;
    }
    for (std::size_t at = lower.find("dot"); at != std::string_view::npos;
         at = lower.find("dot", at + 1))
        if (at > 0 && MayBeBlank(lower[at - 1]) &&
            (at + 3 == lower.size() || MayBeBlank(lower[at + 3]) || lower[at + 3] == '&'))
            return true;
    return false;
}

bool MayHoldEncodedAt(std::string_view lower) {
    for (std::size_t at = lower.find('&'); at != std::string_view::npos;
         at = lower.find('&', at + 1)) {
        const long value = NumericReference(lower.substr(at));
        if (value == '@' || value == '%' || StartsWith(lower.substr(at), "&commat") ||
            StartsWith(lower.substr(at), "&percnt"))
            return true;
    }
    for (std::size_t at = lower.find('%'); at != std::string_view::npos;
         at = lower.find('%', at + 1)) {
        const std::string_view rest = lower.substr(at + 1);
        const std::string_view afterFour = StartsWith(rest, "4") ? rest.substr(1) : rest;
        if (StartsWith(rest, "40") || StartsWith(afterFour, "&") || StartsWith(afterFour, "'") ||
            StartsWith(afterFour, "\""))
            return true;
    }
    return false;
}

} // namespace

bool MayHoldFindings(std::string_view page) {
    const SniffedEncoding sniffed = SniffEncoding(page);
    if (sniffed.source == EncodingSource::ByteOrderMark && sniffed.encoding != &Utf8Encoding())
        return true; // UTF-16: its ASCII characters are not its bytes
    if (MarkerSearch(page, "@\\\x1b").From(0) != std::string_view::npos)
        return true; // ESC: ISO-2022-JP's escapes, which its decoder passes over
    const std::string lower = Lowercase(page);
    return lower.find(";base64,") != std::string::npos ||
           lower.find("atob(") != std::string::npos || MayHoldEncodedAt(lower) ||
           MayHoldSpelledSeparator(lower);
}
