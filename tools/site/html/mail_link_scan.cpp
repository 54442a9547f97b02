#include "site/html/mail_link_scan.h"

#include "text/marker_search.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// ASCII's letters alone, as HTML and URLs compare them (and with no call for each byte).
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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

// A spelling of "mailto:" starts at a reference or at an `m` of either case: the bytes that can
// start one. Eight bytes are looked at together and only where one of them may start a spelling
// are they looked at one by one, since most pages' bytes are neither.
bool MayStartMailto(char c) {
    return c == '&' || c == 'm' || c == 'M';
}

constexpr std::uint64_t EachByte(unsigned char c) {
    return 0x0101010101010101ULL * c;
}

// Not 0 when some byte of `word` is 0.
constexpr std::uint64_t ZeroByte(std::uint64_t word) {
    return (word - EachByte(0x01)) & ~word & EachByte(0x80);
}

bool EightMayStartMailto(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    // A byte ORed with 0x20 is `m` only for `m` and `M`.
    return (ZeroByte(word ^ EachByte('&')) | ZeroByte((word | EachByte(0x20)) ^ EachByte('m'))) !=
           0;
}

} // namespace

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

bool MayHoldMailto(std::string_view page) {
    std::size_t at = 0;
    for (; at + 8 <= page.size(); at += 8)
        if (EightMayStartMailto(page.data() + at))
            for (std::size_t i = at; i < at + 8; ++i)
                if (MayStartMailto(page[i]) && SpellsMailtoAt(page.substr(i)))
                    return true;
    for (; at < page.size(); ++at)
        if (MayStartMailto(page[at]) && SpellsMailtoAt(page.substr(at)))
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

namespace {

bool IsTagBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the reference at `at` (a `&`) when it decodes to `@`, else 0. `&commat`
// counts in any letter case, with or without its semicolon: never less than the parser reads.
std::size_t ReferenceToAtAt(std::string_view page, std::size_t at) {
    std::size_t length = 0;
    if (Next(page.substr(at), length) == '@')
        return length;
    std::string_view rest = page.substr(at + 1, 6);
    for (const char c : std::string_view("commat"))
        if (rest.empty() || Lower(rest.front()) != c)
            return 0;
        else
            rest.remove_prefix(1);
    return StartsWith(page.substr(at + 7), ";") ? 8 : 7;
}

bool HoldsAt(std::string_view text) {
    MarkerSearch search(text, "@&");
    for (std::size_t at = search.From(0); at != std::string_view::npos; at = search.From(at + 1))
        if (text[at] == '@' || ReferenceToAtAt(text, at) > 0)
            return true;
    return false;
}

// Where the comment whose text starts at `at` ends: the tokenizer ends it at `-->` or `--!>`,
// and at once at `>` or `->`.
std::size_t CommentEnd(std::string_view page, std::size_t at) {
    if (StartsWith(page.substr(at), ">"))
        return at + 1;
    if (StartsWith(page.substr(at), "->"))
        return at + 2;
    for (std::size_t dashes = page.find("--", at); dashes != std::string_view::npos;
         dashes = page.find("--", dashes + 1)) {
        if (StartsWith(page.substr(dashes + 2), ">"))
            return dashes + 3;
        if (StartsWith(page.substr(dashes + 2), "!>"))
            return dashes + 4;
    }
    return std::string_view::npos;
}

// Where the first `</NAME` that may close an element of raw text begins, from `at` (npos for
// none). In a script the first one may not close it (a double-escaped `<script>` inside a
// comment of script), so what follows it is read as more text: never less.
std::size_t RawTextEnd(std::string_view page, std::size_t at, std::string_view name) {
    for (std::size_t close = page.find("</", at); close != std::string_view::npos;
         close = page.find("</", close + 1)) {
        std::size_t i = 0;
        while (i < name.size() && close + 2 + i < page.size() &&
               Lower(page[close + 2 + i]) == name[i])
            ++i;
        const std::size_t after = close + 2 + i;
        if (i == name.size() && (after == page.size() || IsTagBlank(page[after]) ||
                                 page[after] == '/' || page[after] == '>'))
            return close;
    }
    return std::string_view::npos;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const std::string_view candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// The elements whose text the DOM's text joins with their neighbours'; any other tag may
// break it, or stand for more than it shows, and is not looked past.
bool IsInline(std::string_view name) {
    return IsOneOf(name,
                   {"a",    "abbr", "acronym", "b",  "bdi",  "bdo",   "big",  "cite",   "code",
                    "data", "del",  "dfn",     "em", "font", "i",     "ins",  "kbd",    "label",
                    "mark", "nobr", "q",       "s",  "samp", "small", "span", "strike", "strong",
                    "sub",  "sup",  "time",    "tt", "u",    "var",   "wbr"});
}

// The lower-case name of the tag whose name starts at `at`, and where it ends.
std::string TagNameAt(std::string_view page, std::size_t at, std::size_t& end) {
    std::string name;
    for (end = at;
         end < page.size() && !IsTagBlank(page[end]) && page[end] != '/' && page[end] != '>'; ++end)
        name += Lower(page[end]);
    return name;
}

// Whether an address may stand around the `@` in the text that spans [at, after): the local
// part ends at it only where the byte before it may be one of a local part (a byte of text
// that cannot is also the DOM text's character before it, or a line break comes between), and
// the domain needs a dot after its first label, looked for past inline tags and comments.
// Markup and references that are not looked past make it "maybe".
// Read on a page's own bytes, a byte that is not ASCII may be the first of two whose second looks
// like ASCII from 0x40 on (Shift_JIS, Big5, GBK): the two are one character, which may stand in
// an address. (No such second byte is `<`, `.`, a blank or one of `(),/:=?#%`.) A `%` may
// start an escape in an attribute value, which percent-decoding turns into any character.
bool MayBeSecondByte(std::string_view page, std::size_t i) {
    return i > 0 && static_cast<unsigned char>(page[i - 1]) >= 0x80 &&
           static_cast<unsigned char>(page[i]) >= 0x40;
}

bool AddressMayStandAt(std::string_view page, std::size_t at, std::size_t after) {
    // In SVG and MathML a CDATA section's text joins the text before it, as markup's does.
    constexpr std::string_view cdata = "<![CDATA[";
    if (at == 0 || (std::string_view(" \t\n\r\f(),/:<=?@[\\]^`{|}#%").find(page[at - 1]) !=
                        std::string_view::npos &&
                    !MayBeSecondByte(page, at - 1) &&
                    !(at >= cdata.size() && page.substr(at - cdata.size(), cdata.size()) == cdata)))
        return false;
    for (std::size_t i = after; i < page.size();) {
        const auto c = static_cast<unsigned char>(page[i]);
        if (c >= 0x80) {
            ++i;
            if (i < page.size() && MayBeSecondByte(page, i) &&
                static_cast<unsigned char>(page[i]) < 0x80)
                ++i; // one character with the byte before it
            continue;
        }
        if (std::isalnum(c) || c == '-') {
            ++i;
            continue;
        }
        if (c != '<')
            return c == '.' || c == '&' || c == '\0' || c == '%';
        if (StartsWith(page.substr(i), "<!--")) {
            i = CommentEnd(page, i + 4);
            continue; // npos: the text ends in the comment
        }
        const std::size_t nameAt = i + (StartsWith(page.substr(i), "</") ? 2 : 1);
        if (nameAt >= page.size() || !IsAsciiLetter(page[nameAt]))
            return true;
        std::size_t nameEnd = 0;
        if (!IsInline(TagNameAt(page, nameAt, nameEnd)))
            return true;
        i = TagEnd(page, nameEnd);
    }
    return false;
}

} // namespace

std::size_t TagEnd(std::string_view page, std::size_t at, std::vector<TagAttribute>* attributes) {
    enum class State { BeforeName, Name, AfterName, BeforeValue, Unquoted, AfterQuoted, Closing };
    State state = State::BeforeName;
    std::size_t begin = at; // of the name or value being read
    const auto startAttribute = [&](std::size_t i) {
        begin = i;
        if (attributes)
            attributes->push_back({});
    };
    const auto endName = [&](std::size_t i) {
        if (attributes)
            attributes->back().name = page.substr(begin, i - begin);
    };
    const auto endValue = [&](std::size_t i) {
        if (attributes)
            attributes->back().value = page.substr(begin, i - begin);
    };
    for (std::size_t i = at; i < page.size();) {
        const char c = page[i];
        switch (state) {
        case State::BeforeName:
            if (IsTagBlank(c)) {
                ++i;
            } else if (c == '/' || c == '>') {
                state = State::AfterName;
            } else {
                startAttribute(i);
                state = State::Name;
                ++i; // even `=`, which then starts the name
            }
            break;
        case State::Name:
            if (IsTagBlank(c) || c == '/' || c == '>' || c == '=') {
                endName(i);
                state = c == '=' ? State::BeforeValue : State::AfterName;
                i += c == '=' ? 1 : 0;
            } else {
                ++i;
            }
            break;
        case State::AfterName:
            if (IsTagBlank(c)) {
                ++i;
            } else if (c == '/') {
                state = State::Closing;
                ++i;
            } else if (c == '=') {
                state = State::BeforeValue;
                ++i;
            } else if (c == '>') {
                return i + 1;
            } else {
                startAttribute(i);
                state = State::Name;
            }
            break;
        case State::BeforeValue:
            if (IsTagBlank(c)) {
                ++i;
            } else if (c == '"' || c == '\'') {
                const std::size_t close = page.find(c, i + 1);
                if (close == std::string_view::npos)
                    return close;
                begin = i + 1;
                endValue(close);
                state = State::AfterQuoted;
                i = close + 1;
            } else if (c == '>') {
                return i + 1;
            } else {
                begin = i;
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (IsTagBlank(c) || c == '>') {
                endValue(i);
                if (c == '>')
                    return i + 1;
                state = State::BeforeName;
            }
            ++i;
            break;
        case State::AfterQuoted:
        case State::Closing:
            if (c == '>')
                return i + 1;
            if (state == State::AfterQuoted && (IsTagBlank(c) || c == '/')) {
                state = c == '/' ? State::Closing : State::BeforeName;
                ++i;
            } else {
                state = State::BeforeName; // read again as the start of a name
            }
            break;
        }
    }
    return std::string_view::npos;
}

bool MayHoldTextAt(std::string_view page) {
    MarkerSearch search(page, "<@&");
    if (page.find('@') == std::string_view::npos && page.find('&') == std::string_view::npos)
        return false;
    if (MayHoldTag(page, "svg") || MayHoldTag(page, "math") || MayHoldTag(page, "select"))
        return HoldsAt(page);
    for (std::size_t at = search.From(0); at != std::string_view::npos; at = search.From(at)) {
        const std::size_t atLength = page[at] == '@'   ? 1
                                     : page[at] == '&' ? ReferenceToAtAt(page, at)
                                                       : 0;
        if (atLength > 0) {
            if (AddressMayStandAt(page, at, at + atLength))
                return true;
            at += atLength;
            continue;
        }
        const std::string_view rest = page.substr(at);
        if (page[at] == '&' || rest.size() < 2) {
            ++at; // text
            continue;
        }
        if (StartsWith(rest, "<!--")) {
            at = CommentEnd(page, at + 4);
            continue;
        }
        const bool endTag = rest[1] == '/';
        if (rest[1] == '!' || rest[1] == '?' ||
            (endTag && rest.size() > 2 && rest[2] != '>' && !IsAsciiLetter(rest[2]))) {
            at = page.find('>', at); // a bogus comment
            at += at == std::string_view::npos ? 0 : 1;
            continue;
        }
        const std::size_t nameBegin = at + (endTag ? 2 : 1);
        if (nameBegin >= page.size() || !IsAsciiLetter(page[nameBegin])) {
            at = endTag && nameBegin < page.size() ? nameBegin + 1 : at + 1; // `</>` or text
            continue;
        }
        std::size_t nameEnd = 0;
        const std::string name = TagNameAt(page, nameBegin, nameEnd);
        at = TagEnd(page, nameEnd);
        if (endTag || at == std::string_view::npos)
            continue;
        if (name == "plaintext")
            return HoldsAt(page.substr(at));
        const bool code = IsOneOf(name, {"script", "style"});
        if (!code && !IsOneOf(name, {"textarea", "title", "xmp", "iframe", "noembed", "noframes"}))
            continue;
        const std::size_t end = RawTextEnd(page, at, name);
        if (!code && HoldsAt(page.substr(at, end == std::string_view::npos ? end : end - at)))
            return true;
        at = end;
    }
    return false;
}

bool MayShowAddress(std::string_view page) {
    MarkerSearch search(page, "@&%");
    for (std::size_t at = search.From(0); at != std::string_view::npos; at = search.From(at + 1)) {
        std::size_t length = 0;
        if (page[at] == '@') {
            length = 1;
        } else if (page[at] == '%') {
            length = StartsWith(page.substr(at), "%40") ? 3 : 0;
        } else {
            std::size_t spelled = 0;
            if (Next(page.substr(at), spelled) == '%' || StartsWith(page.substr(at), "&percnt"))
                return true; // a reference to a `%`: an escape percent-decoding reads
            length = ReferenceToAtAt(page, at);
        }
        if (length > 0 && AddressMayStandAt(page, at, at + length))
            return true;
    }
    return false;
}
