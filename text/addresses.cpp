#include "addresses.h"

#include "ascii.h"
#include "utf8.h"

#include <algorithm>
#include <cctype>

namespace {

// Punctuation, spaces and symbols of Unicode: they end a word as ASCII punctuation does
// (a right single quotation mark after `info@x.org`, guillemets around `me@x.org`).
bool IsUnicodePunctuation(char32_t code) {
    return code < 0xC0 || code == 0xD7 || code == 0xF7 || (code >= 0x2000 && code < 0x2C00) ||
           (code >= 0x2E00 && code < 0x2E80) || (code >= 0x3000 && code < 0x3040) ||
           (code >= 0xFE30 && code < 0xFE50) || (code >= 0xFF00 && code < 0xFF10) ||
           (code >= 0xFF1A && code < 0xFF21) || code == 0xFEFF || code >= 0xFFF0;
}

// The length of the letter or digit at `i`: 1 in ASCII, the UTF-8 sequence's for a letter of
// another script, 0 for anything else. A byte that is not UTF-8 (a page in an encoding not
// decoded) is taken for a letter, as harvesters that read bytes take it.
std::size_t LetterLength(std::string_view text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
        return std::isalnum(c) ? 1 : 0;
    const std::size_t length = Utf8SequenceLength(text.substr(i, 4));
    if (length == 0)
        return 1;
    return IsUnicodePunctuation(Utf8CodePoint(text.substr(i, length))) ? 0 : length;
}

// RFC 5322 allows these in a local part (`o'brien`, `a&b`, `x"y`); an address neither starts
// nor ends with them, so quotes around an address stay outside it.
bool IsInnerLocalPunctuation(char c) {
    return std::string_view(".'\"&!*~$").find(c) != std::string_view::npos;
}

bool IsWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80 ||
           c == '_';
}

// Within a name, a quote, an apostrophe or an ampersand stands between two letters or digits;
// next to other punctuation it belongs to code (`'a'+'b@x.org'`), not to an address.
bool IsBetweenLetters(std::string_view text, std::size_t i) {
    return i > 0 && i + 1 < text.size() && IsWordByte(text[i - 1]) && IsWordByte(text[i + 1]);
}

// Bytes from 0x80 up may belong to letters of other scripts: the local part found by going
// back over them is checked letter by letter afterwards.
bool MayBeLocalByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80 ||
           c == '_' || c == '+' || c == '-' || IsInnerLocalPunctuation(c);
}

// The start of the local part that ends at `at`, not before `from`; `at` for none.
std::size_t LocalStart(std::string_view text, std::size_t from, std::size_t at) {
    std::size_t begin = at;
    while (begin > from && MayBeLocalByte(text[begin - 1]))
        --begin;
    for (std::size_t i = begin; i < at;) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            if (text[i] != '.' && IsInnerLocalPunctuation(text[i]) && !IsBetweenLetters(text, i))
                begin = i + 1;
            ++i;
            continue;
        }
        const bool letter = LetterLength(text, i) > 0;
        i += std::max<std::size_t>(Utf8SequenceLength(text.substr(i, 4)), 1);
        if (!letter)
            begin = i;
    }
    while (begin < at && IsInnerLocalPunctuation(text[begin]))
        ++begin;
    return begin < at && !IsInnerLocalPunctuation(text[at - 1]) ? begin : at;
}

// The end of the domain label that starts at `i`.
std::size_t LabelEnd(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        const std::size_t length = text[i] == '-' ? 1 : LetterLength(text, i);
        if (length == 0)
            break;
        i += length;
    }
    return i;
}

// Names of files such as `logo@2x.png` in a srcset: no top-level domain has these names.
bool IsFileExtension(std::string_view name) {
    const std::string lower = Lowercase(name);
    for (std::string_view extension :
         {"png", "jpg", "jpeg", "gif", "svg", "webp", "avif", "ico", "css", "js", "html", "htm"})
        if (lower == extension)
            return true;
    return false;
}

// A top-level domain: ASCII letters, its punycode form (`xn--p1ai`) or letters of another
// script only (Cyrillic `.rf`).
bool IsTopLevelName(std::string_view name) {
    const auto isAlpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    if (Lowercase(name.substr(0, 4)) == "xn--")
        return name.size() > 4 && std::all_of(name.begin() + 4, name.end(), [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
               });
    if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; }))
        return true;
    return name.size() >= 2 && std::all_of(name.begin(), name.end(), isAlpha) &&
           !IsFileExtension(name);
}

// The end of the domain that starts at `at`, or `at` itself when there is none.
std::size_t DomainEnd(std::string_view text, std::size_t at) {
    std::size_t end = at;
    std::size_t labels = 0;
    std::size_t lastLabel = at;
    for (std::size_t i = at;;) {
        const std::size_t j = LabelEnd(text, i);
        if (j == i || text[i] == '-' || text[j - 1] == '-')
            break;
        ++labels;
        lastLabel = i;
        end = j;
        if (j + 1 >= text.size() || text[j] != '.' || LabelEnd(text, j + 1) == j + 1)
            break;
        i = j + 1;
    }
    return labels >= 2 && IsTopLevelName(text.substr(lastLabel, end - lastLabel)) ? end : at;
}

} // namespace

std::vector<AddressAt> AddressesIn(std::string_view text) {
    std::vector<AddressAt> found;
    std::size_t searchFrom = 0;
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', at + 1)) {
        const std::size_t begin = LocalStart(text, searchFrom, at);
        if (begin == at || at - begin > 64)
            continue;
        const std::size_t end = DomainEnd(text, at + 1);
        if (end == at + 1)
            continue;
        found.push_back({begin, std::string(text.substr(begin, end - begin))});
        searchFrom = end;
    }
    return found;
}
