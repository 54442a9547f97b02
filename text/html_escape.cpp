/*
 * Appends text to a caller's string with its markup characters as references; the ASCII form also
 * turns longer UTF-8 sequences into numeric references and hands single bytes to the plain form.
 */
#include "html_escape.h"

#include "utf8.h"

#include <cstdint>

void AppendMarkupEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        const std::string_view reference = MarkupReference(c);
        if (reference.empty())
            out += c;
        else
            out += reference;
    }
}

void AppendNumericReference(std::string& out, char32_t code) {
    out += "&#";
    out += std::to_string(static_cast<std::uint32_t>(code));
    out += ';';
}

void AppendMarkupEscapedAscii(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length > 1)
            AppendNumericReference(out, Utf8CodePoint(text.substr(0, length)));
        else
            AppendMarkupEscaped(out, text.substr(0, 1));
        // A length of 0, for a byte that starts no character, still takes one byte off, or the
        // loop would not end.
        text.remove_prefix(length > 1 ? length : 1);
    }
}
