#include "site/find/address_finders.h"
#include "site/html/mail_link_scan.h"

#include "text/addresses.h"
#include "text/ascii.h"
#include "text/hex.h"
#include "text/url.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>

namespace {

// A numeric reference "&#...;" at `at`: its length (0 for none) and code point.
std::size_t NumericReference(std::string_view text, std::size_t at, std::uint32_t& code) {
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

struct Literal {
    std::size_t begin = 0; // opening quote
    std::size_t end = 0;   // after the closing quote
    std::string text;      // decoded
};

// A quote that opens or closes a script string stands next to an operator, a bracket or a
// blank, never next to a letter: the apostrophe in "it's" opens nothing.
// A set of bytes, looked up in one step: the finder asks for every quote in the page.
struct ByteSet {
    std::array<bool, 256> in{};
    constexpr explicit ByteSet(std::string_view members) {
        for (const char c : members)
            in[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool Has(char c) const { return in[static_cast<unsigned char>(c)]; }
};

constexpr ByteSet beforeOpening("([{,+=:;?! \t\r\n");
constexpr ByteSet afterClosing(")]},+;: \t\r\n");

bool CanOpenLiteral(std::string_view bytes, std::size_t at) {
    return at == 0 || beforeOpening.Has(bytes[at - 1]);
}

bool CanCloseLiteral(std::string_view bytes, std::size_t after) {
    return after == bytes.size() || afterClosing.Has(bytes[after]);
}

// A short quoted string starting at `at`, if there is one.
bool ShortLiteralAt(std::string_view bytes, std::size_t at, Literal& literal) {
    if (!CanOpenLiteral(bytes, at))
        return false;
    const char quote = bytes[at];
    std::size_t i = at + 1;
    for (; i < bytes.size() && i - at <= longestPiece * 2; ++i) {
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

std::vector<FoundAddress> FindPlain(std::string_view bytes) {
    std::vector<AddressAt> addresses = AddressesIn(bytes);
    std::vector<FoundAddress> found;
    if (addresses.empty())
        return found; // the lines are counted only where something is found
    const std::vector<std::size_t> starts = LineStarts(bytes);
    for (AddressAt& at : addresses)
        AddFound(found, starts, at.offset, std::move(at.address), Technique::Plain);
    return found;
}

std::vector<FoundAddress> FindInDecodedLines(std::string_view bytes, std::string_view markers,
                                             std::string (*decode)(std::string_view),
                                             Technique how) {
    // Most lines hold no marker: the search goes from marker to marker, counting the lines
    // passed over on the way, and decodes only the lines a marker stands on.
    std::vector<FoundAddress> found;
    unsigned line = 1;
    std::size_t counted = 0; // the lines before it are counted in `line`
    MarkerSearch search(bytes, markers);
    for (std::size_t marker = search.From(0); marker != std::string_view::npos;) {
        const std::size_t newline = bytes.rfind('\n', marker);
        const std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
        line += static_cast<unsigned>(
            std::count(bytes.begin() + static_cast<std::ptrdiff_t>(counted),
                       bytes.begin() + static_cast<std::ptrdiff_t>(begin), '\n'));
        std::size_t end = bytes.find('\n', marker);
        if (end == std::string_view::npos)
            end = bytes.size();
        for (AddressAt& at : AddressesIn(decode(bytes.substr(begin, end - begin))))
            found.push_back({line, std::move(at.address), how});
        counted = begin;
        marker = end == bytes.size() ? std::string_view::npos : search.From(end + 1);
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
    MarkerSearch quotes(bytes, "'\"");
    for (std::size_t i = quotes.From(0); i != std::string_view::npos; i = quotes.From(i + 1)) {
        Literal literal;
        if (!ShortLiteralAt(bytes, i, literal))
            continue;
        if (!run.empty() &&
            !OnlyJoiners(bytes.substr(run.back().end, literal.begin - run.back().end)))
            finishRun();
        i = literal.end - 1;
        run.push_back(std::move(literal));
    }
    finishRun();
    return found;
}

std::vector<FoundAddress> FindStatically(std::string_view text,
                                         std::shared_ptr<const PageTree> tree, bool domText) {
    // The tree first, so that it is gone before the others decode copies of a big page's lines.
    // A page whose text cannot hold an @ is not parsed for it: the DOM's text then holds none.
    std::vector<FoundAddress> inDomText;
    if (domText && MayHoldTextAt(text))
        inDomText = FindDomText(text, tree.get());
    tree.reset();
    std::vector<FoundAddress> found;
    for (auto finder : {FindPlain, FindDecoded, FindAssembled, FindScriptEscaped, FindCssEscaped,
                        FindBase64, FindSpelledOut}) {
        if (finder == FindSpelledOut && !MayHoldSpelledOut(text))
            continue; // most pages spell no separator: their word ends need no look
        std::vector<FoundAddress> part = finder(text);
        found.insert(found.end(), std::make_move_iterator(part.begin()),
                     std::make_move_iterator(part.end()));
    }
    found.insert(found.end(), std::make_move_iterator(inDomText.begin()),
                 std::make_move_iterator(inDomText.end()));
    return found;
}

std::vector<FoundAddress> MergeFindings(std::vector<FoundAddress> found) {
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
    std::stable_sort(merged.begin(), merged.end(),
                     [](const FoundAddress& a, const FoundAddress& b) { return a.line < b.line; });
    return merged;
}

bool IsOnReservedDomain(std::string_view address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return false;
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
