#include "site/html/mail_link_scan.h"

#include <cctype>

namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The character the bytes at the start of `text` spell in an attribute value, and how many bytes
// that takes. Every reference that spells a character of "mailto:", tab, LF or CR is read:
// numeric ones (digits read as far as they go, as the tokenizer does, `;` optional) and the
// named `&colon;`, `&Tab;` and `&NewLine;`. No other named reference spells any of these, so
// the others count as their bytes, which never spell "mailto:" on their own.
char32_t Next(std::string_view text, std::size_t& length) {
    length = 1;
    if (text[0] != '&')
        return static_cast<unsigned char>(text[0]);
    static constexpr struct {
        std::string_view name;
        char32_t character;
    } named[] = {{"&colon;", ':'}, {"&Tab;", '\t'}, {"&NewLine;", '\n'}};
    for (const auto& [name, character] : named)
        if (StartsWith(text, name)) {
            length = name.size();
            return character;
        }
    if (text.size() < 3 || text[1] != '#')
        return '&';
    const bool hex = text[2] == 'x' || text[2] == 'X';
    std::size_t at = hex ? 3 : 2;
    const std::size_t digits = at;
    char32_t value = 0;
    for (; at < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[at]))
                                    : std::isdigit(static_cast<unsigned char>(text[at])));
         ++at)
        if (value < 0x110000) // larger ones all read as U+FFFD
            value = value * (hex ? 16 : 10) +
                    static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(text[at]))
                                              ? text[at] - '0'
                                              : Lower(text[at]) - 'a' + 10);
    if (at == digits)
        return '&'; // no digits: no reference
    if (at < text.size() && text[at] == ';')
        ++at;
    length = at;
    return value;
}

bool IsDroppedFromUrls(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r';
}

bool SpellsMailtoAt(std::string_view text) {
    constexpr std::string_view scheme = "mailto:";
    std::size_t matched = 0;
    while (matched < scheme.size() && !text.empty()) {
        std::size_t length = 0;
        const char32_t c = Next(text, length);
        text.remove_prefix(length);
        if (IsDroppedFromUrls(c))
            continue;
        if (c >= 0x80 || Lower(static_cast<char>(c)) != scheme[matched])
            return false;
        ++matched;
    }
    return matched == scheme.size();
}

} // namespace

bool MayHoldMailto(std::string_view page) {
    for (std::size_t at = 0; at < page.size(); ++at)
        if ((page[at] == '&' || Lower(page[at]) == 'm') && SpellsMailtoAt(page.substr(at)))
            return true;
    return false;
}

bool MayHoldTag(std::string_view page, std::string_view name) {
    for (std::size_t at = page.find('<'); at != std::string_view::npos;
         at = page.find('<', at + 1)) {
        std::size_t i = 0;
        while (i < name.size() && at + 1 + i < page.size() && Lower(page[at + 1 + i]) == name[i])
            ++i;
        if (i == name.size())
            return true;
    }
    return false;
}
