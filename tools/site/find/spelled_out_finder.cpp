// Addresses written for people to retype: `support [at] gartenbau-klein [dot] de`. Harvesters
// replace the spelled separators before they match, and so does this finder.
#include "site/find/address_finders.h"

#include "text/ascii.h"

#include <array>

namespace {

// The length of the blank at `i`, 0 for none: spaces and tabs, and the no-break space that
// keeps a spelled-out address on one line, as a character or a reference.
std::size_t BlankLength(std::string_view text, std::size_t i) {
    if (i >= text.size())
        return 0;
    if (text[i] == ' ' || text[i] == '\t')
        return 1;
    if (text[i] != '\xC2' && text[i] != '&')
        return 0;
    for (std::string_view noBreak : {"\xC2\xA0", "&nbsp;", "&#160;", "&#xA0;"})
        if (text.substr(i, noBreak.size()) == noBreak)
            return noBreak.size();
    return 0;
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
    while (const std::size_t length = BlankLength(text, i))
        i += length;
    return i;
}

// Bytes from 0x80 up are taken as letters here; the address found is checked as a whole. The
// finder looks at every byte, so the classes are looked up in a table.
enum ByteClass : unsigned char { NameByte = 1, LocalByte = 2 };

constexpr std::array<unsigned char, 256> ByteClasses() {
    std::array<unsigned char, 256> classes{};
    for (unsigned c = 0; c < 256; ++c) {
        const bool name = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                          (c >= 'A' && c <= 'Z') || c >= 0x80 || c == '-';
        const bool local = name || c == '.' || c == '_' || c == '+';
        classes[c] = static_cast<unsigned char>((name ? NameByte : 0) | (local ? LocalByte : 0));
    }
    return classes;
}

constexpr std::array<unsigned char, 256> byteClasses = ByteClasses();

bool IsNameByte(char c) {
    return (byteClasses[static_cast<unsigned char>(c)] & NameByte) != 0;
}

bool IsLocalByte(char c) {
    return (byteClasses[static_cast<unsigned char>(c)] & LocalByte) != 0;
}

bool WordAt(std::string_view text, std::size_t i, std::string_view word) {
    if (i + word.size() > text.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (AsciiLower(text[i + k]) != word[k])
            return false;
    return true;
}

// The bracket that closes `open`, '\0' for a byte that opens none.
char ClosingOf(char open) {
    switch (open) {
    case '[':
        return ']';
    case '(':
        return ')';
    case '{':
        return '}';
    case '<':
        return '>';
    default:
        return '\0';
    }
}

struct Separator {
    std::size_t end = 0; // 0: none
    bool spelled = false;
    bool bare = false;
};

// The separator `word` (or its `symbol`) at `i`, just after a name: bracketed as in
// " [at] ", "(dot)", "{ at }", "<at>", "[@]"; bare between blanks as in " at "; or the
// symbol itself when `plainSymbol`.
Separator SeparatorAt(std::string_view text, std::size_t i, std::string_view word, char symbol,
                      bool plainSymbol) {
    if (plainSymbol && i < text.size() && text[i] == symbol)
        return {i + 1, false, false};
    std::size_t j = SkipBlanks(text, i);
    if (j >= text.size())
        return {};
    const char close = ClosingOf(text[j]);
    if (close != '\0') {
        j = SkipBlanks(text, j + 1);
        if (WordAt(text, j, word))
            j += word.size();
        else if (j < text.size() && text[j] == symbol)
            ++j;
        else
            return {};
        j = SkipBlanks(text, j);
        if (j >= text.size() || text[j] != close)
            return {};
        return {SkipBlanks(text, j + 1), true, false};
    }
    const std::size_t after = j + word.size();
    if (j > i && WordAt(text, j, word) && BlankLength(text, after) > 0)
        return {SkipBlanks(text, after), true, true};
    return {};
}

std::size_t NameEnd(std::string_view text, std::size_t i) {
    while (i < text.size() && IsNameByte(text[i]) && BlankLength(text, i) == 0)
        ++i;
    return i;
}

// Longest domain a spelled-out address is read to.
constexpr std::size_t longestDomain = 255;

} // namespace

bool MayHoldSpelledOut(std::string_view bytes) {
    // A "dot" in any letter case between blanks: the bare spelled dot a bare ` at ` needs. A
    // blank ends in a space, a tab, the no-break space's last byte or a reference's semicolon,
    // and starts with a space, a tab, the no-break space's first byte or a reference's `&`.
    MarkerSearch letterD(bytes, "dD");
    for (std::size_t at = letterD.From(0); at != std::string_view::npos; at = letterD.From(at + 1))
        if (at > 0 && WordAt(bytes, at, "dot") && at + 3 < bytes.size() &&
            std::string_view(" \t\xA0;").find(bytes[at - 1]) != std::string_view::npos &&
            std::string_view(" \t\xC2&").find(bytes[at + 3]) != std::string_view::npos)
            return true;
    // A bracketed separator: `[at]`, `(@)`, `{dot}`, `<.>` and the like, blanks inside.
    MarkerSearch opens(bytes, "[({<");
    for (std::size_t at = opens.From(0); at != std::string_view::npos; at = opens.From(at + 1)) {
        std::size_t j = SkipBlanks(bytes, at + 1);
        if (WordAt(bytes, j, "at"))
            j += 2;
        else if (WordAt(bytes, j, "dot"))
            j += 3;
        else if (j < bytes.size() && (bytes[j] == '@' || bytes[j] == '.'))
            ++j;
        else
            continue;
        j = SkipBlanks(bytes, j);
        if (j < bytes.size() && bytes[j] == ClosingOf(bytes[at]))
            return true;
    }
    return false;
}

std::vector<FoundAddress> FindSpelledOut(std::string_view bytes) {
    std::vector<std::size_t> starts; // counted once something is found
    std::vector<FoundAddress> found;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (!IsLocalByte(bytes[i - 1]) || (IsLocalByte(bytes[i]) && BlankLength(bytes, i) == 0))
            continue;
        const Separator at = SeparatorAt(bytes, i, "at", '@', false);
        if (at.end == 0)
            continue;
        std::size_t begin = i;
        while (begin > 0 && i - begin < 64 && IsLocalByte(bytes[begin - 1]))
            --begin;
        std::string address(bytes.substr(begin, i - begin));
        address += '@';
        std::size_t end = NameEnd(bytes, at.end);
        address += bytes.substr(at.end, end - at.end);
        bool dotSpelled = false;
        while (end - at.end < longestDomain) {
            const Separator dot = SeparatorAt(bytes, end, "dot", '.', true);
            const std::size_t labelEnd = dot.end == 0 ? dot.end : NameEnd(bytes, dot.end);
            if (labelEnd == dot.end)
                break;
            address += '.';
            address += bytes.substr(dot.end, labelEnd - dot.end);
            dotSpelled = dotSpelled || dot.spelled;
            end = labelEnd;
        }
        if (at.bare && !dotSpelled)
            continue;
        const std::size_t atInAddress = i - begin;
        for (AddressAt& candidate : AddressesIn(address))
            if (candidate.offset <= atInAddress &&
                candidate.offset + candidate.address.size() > atInAddress) {
                if (starts.empty())
                    starts = LineStarts(bytes);
                found.push_back({LineOf(starts, begin + candidate.offset),
                                 std::move(candidate.address), Technique::SpelledOut});
            }
        i = end;
    }
    return found;
}
