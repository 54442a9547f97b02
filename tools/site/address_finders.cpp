#include "address_finders.h"

#include "text_bytes.h"

#include "linkcode/utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>

namespace {

// The code point of the well-formed UTF-8 sequence of `length` bytes at the start of `text`.
std::uint32_t CodePoint(std::string_view text, std::size_t length) {
    static constexpr unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t code = static_cast<unsigned char>(text[0]) & leadMask[length];
    for (std::size_t i = 1; i < length; ++i)
        code = code << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    return code;
}

// Punctuation, spaces and symbols of Unicode: they end a word as ASCII punctuation does
// (a right single quotation mark after `info@x.org`, guillemets around `me@x.org`).
bool IsUnicodePunctuation(std::uint32_t code) {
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
    return IsUnicodePunctuation(CodePoint(text.substr(i), length)) ? 0 : length;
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

// A numeric reference "&#...;" at `at`: its length (0 for none) and code point.
std::size_t NumericReference(std::string_view text, std::size_t at, std::uint32_t& code) {
    // The caller has already seen `&#` at `at`, so the digits start two bytes on, or three after
    // an `x`: `&#x40;` gives 64 and a length of 6.
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;
    const std::size_t digits = i;
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit =
            hex ? HexValue(text[i])
                : (std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : -1);
        if (digit < 0)
            break;
        // Clamping to 0x110000, one past the last code point, keeps a long run of digits from
        // overflowing: the largest next step, 0x110000 * 16 + 15, still fits in 32 bits.
        value = std::min<std::uint32_t>(value * (hex ? 16u : 10u) + static_cast<unsigned>(digit),
                                        0x110000);
    }
    if (i == digits)
        return 0;
    if (i < text.size() && text[i] == ';')
        ++i;
    code = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000) ? 0xFFFD : value;
    return i - at;
}

struct NamedReference {
    std::string_view name; // with its semicolon
    char character;
};

// The named references for ASCII characters an address or its disguise may use.
constexpr NamedReference namedReferences[] = {
    {"amp;", '&'},    {"lt;", '<'},     {"gt;", '>'},     {"quot;", '"'},  {"apos;", '\''},
    {"commat;", '@'}, {"period;", '.'}, {"lowbar;", '_'}, {"plus;", '+'},  {"hyphen;", '-'},
    {"dash;", '-'},   {"colon;", ':'},  {"semi;", ';'},   {"comma;", ','}, {"excl;", '!'},
    {"num;", '#'},    {"dollar;", '$'}, {"percnt;", '%'}, {"ast;", '*'},   {"equals;", '='},
    {"quest;", '?'},  {"sol;", '/'},    {"bsol;", '\\'},  {"lpar;", '('},  {"rpar;", ')'},
    {"lsqb;", '['},   {"rsqb;", ']'},   {"lcub;", '{'},   {"rcub;", '}'},  {"verbar;", '|'},
    {"Hat;", '^'},    {"grave;", '`'},  {"nbsp;", ' '},   {"Tab;", '\t'},  {"NewLine;", '\n'},
    {"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'}};

// A script string literal's escapes decoded; false for a malformed one.
bool DecodeScriptEscapes(std::string_view literal, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\') {
            out += literal[i];
            continue;
        }
        if (++i >= literal.size())
            return false;
        const char c = literal[i];
        std::size_t hexDigits = c == 'x' ? 2 : c == 'u' ? 4 : 0;
        if (hexDigits == 0) {
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c == '0' ? '\0' : c;
            continue;
        }
        if (i + hexDigits >= literal.size())
            return false;
        std::uint32_t code = 0;
        for (std::size_t k = 1; k <= hexDigits; ++k) {
            const int digit = HexValue(literal[i + k]);
            if (digit < 0)
                return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        AppendUtf8(code, out);
        i += hexDigits;
    }
    return true;
}

// Literals longer than this are not pieces of a spelled-out address; skipping them also keeps
// a quoted attribute around a script from hiding the literals inside it.
constexpr std::size_t longestPiece = 32;

// The offsets refer to the source, not to the decoded text: FindAssembled uses them to inspect
// gaps and to look up lines.
struct Literal {
    std::size_t begin = 0; // opening quote
    std::size_t end = 0;   // after the closing quote
    std::string text;      // decoded
};

// A quote that opens or closes a script string stands next to an operator, a bracket or a
// blank, never next to a letter: the apostrophe in "it's" opens nothing.
bool CanOpenLiteral(std::string_view bytes, std::size_t at) {
    return at == 0 ||
           std::string_view("([{,+=:;?! \t\r\n").find(bytes[at - 1]) != std::string_view::npos;
}

bool CanCloseLiteral(std::string_view bytes, std::size_t after) {
    return after == bytes.size() ||
           std::string_view(")]},+;: \t\r\n").find(bytes[after]) != std::string_view::npos;
}

// A short quoted string starting at `at`, if there is one.
bool ShortLiteralAt(std::string_view bytes, std::size_t at, Literal& literal) {
    if (!CanOpenLiteral(bytes, at))
        return false;
    const char quote = bytes[at];
    std::size_t i = at + 1;
    // The source span may be about twice `longestPiece`, because an escape such as `\x40` takes
    // four bytes for one character; the decoded length is held to `longestPiece` further down.
    for (; i < bytes.size() && i - at <= longestPiece * 2; ++i) {
        // The byte after a backslash is skipped, so an escaped quote does not end the literal.
        // This can carry `i` past the end of the buffer, which is why the size is tested before
        // `bytes[i]` below.
        if (bytes[i] == '\\') {
            ++i;
            continue;
        }
        if (bytes[i] == '\n')
            return false;
        if (bytes[i] == quote)
            break;
    }
    if (i >= bytes.size() || bytes[i] != quote || !CanCloseLiteral(bytes, i + 1))
        return false;
    std::string escaped;
    // Character references come off before script escapes, as for a script in an HTML attribute:
    // `&#92;x40` turns into `\x40` and then into `@`.
    if (!DecodeScriptEscapes(DecodeCharacterReferences(bytes.substr(at + 1, i - at - 1)),
                             escaped) ||
        escaped.size() > longestPiece)
        return false;
    literal = {at, i + 1, std::move(escaped)};
    return true;
}

bool OnlyJoiners(std::string_view between) {
    return std::all_of(between.begin(), between.end(), [](char c) {
        return c == ',' || c == '+' || std::isspace(static_cast<unsigned char>(c));
    });
}

void AddFound(std::vector<FoundAddress>& found, const std::vector<std::size_t>& starts,
              std::size_t offset, std::string address, Technique how) {
    found.push_back({LineOf(starts, offset), std::move(address), how});
}

} // namespace

const char* TechniqueName(Technique technique) {
    switch (technique) {
    case Technique::Plain:
        return "plain";
    case Technique::Decoded:
        return "decoded";
    case Technique::Assembled:
        return "assembled";
    case Technique::ScriptEscape:
        return "script-escape";
    case Technique::CssEscape:
        return "css-escape";
    case Technique::Base64:
        return "base64";
    case Technique::SpelledOut:
        return "spelled-out";
    case Technique::DomText:
        return "dom-text";
    case Technique::Rendered:
        return "rendered";
    }
    return "";
}

std::vector<std::size_t> LineStarts(std::string_view bytes) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n')
            starts.push_back(i + 1);
    return starts;
}

unsigned LineOf(const std::vector<std::size_t>& starts, std::size_t offset) {
    return static_cast<unsigned>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                 starts.begin());
}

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

// Works in a single pass and does not look at its own output again: `&amp;#64;` becomes the text
// `&#64;`, not `@`.
std::string DecodeCharacterReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        std::uint32_t code = 0;
        if (i + 1 < text.size() && text[i + 1] == '#') {
            if (const std::size_t length = NumericReference(text, i, code)) {
                AppendUtf8(code, out);
                i += length - 1;
                continue;
            }
        }
        const std::string_view rest = text.substr(i + 1);
        // The first match in table order wins, so the forms with a semicolon have to precede those
        // without: if `amp` came first, `&amp;` would leave its semicolon in the text.
        const auto named = std::find_if(
            std::begin(namedReferences), std::end(namedReferences),
            [&](const NamedReference& r) { return rest.substr(0, r.name.size()) == r.name; });
        if (named == std::end(namedReferences)) {
            out += '&';
            continue;
        }
        out += named->character;
        i += named->name.size();
    }
    return out;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits have to lie inside the text and be hex, so a final `%` or `%4` stays as it
        // is; `%40` gives 4 * 16 + 0 = 64, an `@`.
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

std::vector<FoundAddress> FindPlain(std::string_view bytes) {
    const std::vector<std::size_t> starts = LineStarts(bytes);
    std::vector<FoundAddress> found;
    for (AddressAt& at : AddressesIn(bytes))
        AddFound(found, starts, at.offset, std::move(at.address), Technique::Plain);
    return found;
}

std::vector<FoundAddress> FindInDecodedLines(std::string_view bytes, std::string_view markers,
                                             std::string (*decode)(std::string_view),
                                             Technique how) {
    std::vector<FoundAddress> found;
    unsigned line = 1;
    // `<=` also admits an empty last line; `begin` then passes the size and the loop ends. Lines
    // are counted rather than looked up, because offsets in decoded text no longer match the
    // source.
    for (std::size_t begin = 0; begin <= bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view text = bytes.substr(begin, end - begin);
        // `markers` has to hold a character from each form that `decode` can undo, since a line
        // without one is skipped undecoded.
        if (text.find_first_of(markers) != std::string_view::npos)
            for (AddressAt& at : AddressesIn(decode(text)))
                found.push_back({line, std::move(at.address), how});
        begin = end + 1;
    }
    return found;
}

std::vector<FoundAddress> FindDecoded(std::string_view bytes) {
    return FindInDecodedLines(
        bytes, "&%",
        [](std::string_view text) { return PercentDecode(DecodeCharacterReferences(text)); },
        Technique::Decoded);
}

std::vector<FoundAddress> FindAssembled(std::string_view bytes) {
    const std::vector<std::size_t> starts = LineStarts(bytes);
    std::vector<FoundAddress> found;
    std::vector<Literal> run;
    const auto finishRun = [&] {
        // An address inside a single literal is no assembly and is left to the other techniques.
        if (run.size() >= 2) {
            std::string joined;
            for (const Literal& piece : run)
                joined += piece.text;
            // A target written with %40 and the like is decoded by the browser's mail client.
            for (AddressAt& at : AddressesIn(PercentDecode(joined)))
                AddFound(found, starts, run.front().begin, std::move(at.address),
                         Technique::Assembled);
        }
        run.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\'' && bytes[i] != '"')
            continue;
        Literal literal;
        // After a refusal the scan goes on at the next byte, not past the quoted text, so short
        // literals inside a long quoted attribute are still reached.
        if (!ShortLiteralAt(bytes, i, literal))
            continue;
        // The gap since the last piece decides whether the run goes on: `'info' + '@' +
        // 'example.org'` has just blanks and plus signs between its literals and becomes one run
        // of three.
        if (!run.empty() &&
            !OnlyJoiners(bytes.substr(run.back().end, literal.begin - run.back().end)))
            finishRun();
        // Leaves the scan on the closing quote, so the next step starts after it and does not take
        // it for an opening one.
        i = literal.end - 1;
        run.push_back(std::move(literal));
    }
    finishRun();
    return found;
}

std::vector<FoundAddress> FindStatically(std::string_view text) {
    std::vector<FoundAddress> found;
    for (auto finder : {FindPlain, FindDecoded, FindAssembled, FindScriptEscaped, FindCssEscaped,
                        FindBase64, FindSpelledOut, FindDomText}) {
        std::vector<FoundAddress> part = finder(text);
        found.insert(found.end(), std::make_move_iterator(part.begin()),
                     std::make_move_iterator(part.end()));
    }
    return found;
}

std::vector<FoundAddress> MergeFindings(std::vector<FoundAddress> found) {
    // This sort has to come first: the loop keeps the earliest entry for a line and address, so
    // Plain beats Decoded, and Rendered, the last enumerator, is reached when `seenStatically` is
    // complete.
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundAddress& a, const FoundAddress& b) { return a.how < b.how; });
    std::set<std::pair<unsigned, std::string>> seenOnLine;
    std::set<std::string> seenStatically;
    std::vector<FoundAddress> merged;
    for (FoundAddress& finding : found) {
        const std::string key = Lowercase(finding.address);
        const bool repeated = !seenOnLine.insert({finding.line, key}).second;
        if (repeated || (finding.how == Technique::Rendered && seenStatically.count(key) > 0))
            continue;
        if (finding.how != Technique::Rendered)
            seenStatically.insert(key);
        merged.push_back(std::move(finding));
    }
    // Stable, so findings on one line stay in technique order.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const FoundAddress& a, const FoundAddress& b) { return a.line < b.line; });
    return merged;
}

bool IsOnReservedDomain(std::string_view address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return false;
    // The added dot lets the bare domain match as its sub-domains do: `example.com` becomes
    // `.example.com` and matches, while `.notexample.com` does not end in `.example.com`.
    const std::string domain = "." + Lowercase(address.substr(at + 1));
    const auto endsWith = [&](std::string_view suffix) {
        return domain.size() >= suffix.size() &&
               domain.compare(domain.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    for (std::string_view reserved : {".example.com", ".example.net", ".example.org", ".invalid",
                                      ".test", ".example", ".localhost"})
        if (endsWith(reserved))
            return true;
    return false;
}
