/*
 * Escapes in one pass without recognising references already present, whose ampersand is escaped
 * again.
 */
#include "html_escape.h"

void AppendMarkupEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        const std::string_view reference = MarkupReference(c);
        if (reference.empty())
            out += c;
        else
            out += reference;
    }
}
