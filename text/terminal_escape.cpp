/*
 * Walks the text one UTF-8 sequence at a time and copies or escapes each as a whole. The length
 * found at the current place decides the path: a single byte goes by its value, a longer sequence
 * by its code point, and a byte that starts no sequence is tried as a surrogate before it is
 * escaped alone. Each path leaves in `length` how many bytes it used, at least one, so the walk
 * ends.
 */
#include "terminal_escape.h"

#include "hex.h"
#include "utf8.h"

namespace {

bool IsEscapedCodePoint(char32_t code) {
    return (code >= 0x80 && code <= 0x9f) || code == 0x61c || code == 0x200e || code == 0x200f ||
           (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069) ||
           code == 0x2028 || code == 0x2029;
}

// The three bytes that would encode a surrogate (ED A0..BF 80..BF), which well-formed UTF-8
// never holds: the code unit, or 0.
char32_t SurrogateAt(std::string_view text) {
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.size() < 3 || byte(0) != 0xed || byte(1) < 0xa0 || byte(1) > 0xbf || byte(2) < 0x80 ||
        byte(2) > 0xbf)
        return 0;
    // ED A0 80 gives 0xd000 | 0x20 << 6 | 0 = 0xd800, the smallest result, so 0 is free to mean
    // none.
    return 0xd000 | (byte(1) & 0x3fu) << 6 | (byte(2) & 0x3fu);
}

// Four digits are enough: the codes IsEscapedCodePoint picks end at U+2069, and surrogates at
// U+DFFF.
void AppendCodePointEscape(char32_t code, std::string& out) {
    out += "\\u";
    AppendHexByte(out, static_cast<unsigned char>(code >> 8), HexCase::Lower);
    AppendHexByte(out, static_cast<unsigned char>(code & 0xff), HexCase::Lower);
}

void AppendByteEscape(unsigned char byte, std::string& out) {
    switch (byte) {
    case '\\':
        out += "\\\\";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        out += "\\x";
        AppendHexByte(out, byte, HexCase::Lower);
    }
}

} // namespace

std::string TerminalEscaped(std::string_view text, Backslash backslash) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        const auto lead = static_cast<unsigned char>(rest[0]);
        std::size_t length = Utf8SequenceLength(rest);
        if (length == 1) {
            if (lead < 0x20 || lead == 0x7f || (lead == '\\' && backslash == Backslash::Escaped))
                AppendByteEscape(lead, out);
            else
                out += rest[0];
        } else if (length > 1) {
            const char32_t code = Utf8CodePoint(rest.substr(0, length));
            if (IsEscapedCodePoint(code))
                AppendCodePointEscape(code, out);
            else
                out.append(rest.substr(0, length));
        } else if (const char32_t surrogate = SurrogateAt(rest)) {
            AppendCodePointEscape(surrogate, out);
            length = 3;
        } else {
            // Only this byte is used up, and the next one is read afresh: E4 BE cut short prints
            // as \xe4\xbe.
            AppendByteEscape(lead, out);
            length = 1;
        }
        at += length;
    }
    return out;
}

std::string PrintablePath(std::string_view path) {
#ifdef _WIN32
    return TerminalEscaped(path, Backslash::Kept);
#else
    return TerminalEscaped(path);
#endif
}
