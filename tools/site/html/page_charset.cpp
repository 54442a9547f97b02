/*
 * Works out which encoding a page's bytes are in and turns them into UTF-8. Lookups hand out
 * pointers into one fixed table, and encodings are compared by address. Sniffing tries a
 * byte-order mark, then a prescan of the first 1024 bytes, then settles on UTF-8; the deciding
 * step lets a declaration met later replace that choice, unless it came from a mark or is UTF-16.
 * For windows-1252, decoding goes through a view that also maps offsets between the UTF-8 text and
 * the original bytes.
 */
#include "site/html/page_charset.h"

#include "site/html/decoded_text.h"
#include "text/windows1252.h"

#include "text/ascii.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>
#include <variant>

namespace {

// The encoding's second value is the converter's name, null where the table names none. Entries
// may share a converter, as GBK and gb18030 do, so it does not identify an encoding.
struct Labelled {
    Encoding encoding;
    std::initializer_list<std::string_view> labels;
};

// The Encoding Standard's table of encodings and their labels. The converters are glibc's:
// a web GBK is decoded as gb18030, Big5 with its Hong Kong extensions, EUC-KR as Windows'
// code page 949 and Shift_JIS as 932, as browsers decode them. windows-1252 has a table of
// its own here (glibc leaves five of its bytes undefined, browsers do not).
const std::array<Labelled, 40>& EncodingTable() {
    // Built once and never moved, which keeps pointers to its entries valid and comparable. Labels
    // must be written in lower case here, since EncodingForLabel lowers only the label it is
    // given.
    static const std::array<Labelled, 40> table{{
        {{"UTF-8", "UTF-8"},
         {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8",
          "x-unicode20utf8"}},
        {{"IBM866", "IBM866"}, {"866", "cp866", "csibm866", "ibm866"}},
        {{"ISO-8859-2", "ISO-8859-2"},
         {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2",
          "iso_8859-2:1987", "l2", "latin2"}},
        {{"ISO-8859-3", "ISO-8859-3"},
         {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3",
          "iso_8859-3:1988", "l3", "latin3"}},
        {{"ISO-8859-4", "ISO-8859-4"},
         {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4",
          "iso_8859-4:1988", "l4", "latin4"}},
        {{"ISO-8859-5", "ISO-8859-5"},
         {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595",
          "iso_8859-5", "iso_8859-5:1988"}},
        {{"ISO-8859-6", "ISO-8859-6"},
         {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114",
          "iso-8859-6", "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596",
          "iso_8859-6", "iso_8859-6:1987"}},
        {{"ISO-8859-7", "ISO-8859-7"},
         {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126",
          "iso8859-7", "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
        {{"ISO-8859-8", "ISO-8859-8"},
         {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138",
          "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual"}},
        {{"ISO-8859-8-I", "ISO-8859-8"}, {"csiso88598i", "iso-8859-8-i", "logical"}},
        {{"ISO-8859-10", "ISO-8859-10"},
         {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
        {{"ISO-8859-13", "ISO-8859-13"}, {"iso-8859-13", "iso8859-13", "iso885913"}},
        {{"ISO-8859-14", "ISO-8859-14"}, {"iso-8859-14", "iso8859-14", "iso885914"}},
        {{"ISO-8859-15", "ISO-8859-15"},
         {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
        {{"ISO-8859-16", "ISO-8859-16"}, {"iso-8859-16"}},
        {{"KOI8-R", "KOI8-R"}, {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
        {{"KOI8-U", "KOI8-U"}, {"koi8-ru", "koi8-u"}},
        {{"macintosh", "MACINTOSH"}, {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
        {{"windows-874", "CP874"},
         {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
        {{"windows-1250", "CP1250"}, {"cp1250", "windows-1250", "x-cp1250"}},
        {{"windows-1251", "CP1251"}, {"cp1251", "windows-1251", "x-cp1251"}},
        {{"windows-1252", nullptr},
         {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
          "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
          "us-ascii", "windows-1252", "x-cp1252"}},
        {{"windows-1253", "CP1253"}, {"cp1253", "windows-1253", "x-cp1253"}},
        {{"windows-1254", "CP1254"},
         {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599",
          "iso_8859-9", "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254"}},
        {{"windows-1255", "CP1255"}, {"cp1255", "windows-1255", "x-cp1255"}},
        {{"windows-1256", "CP1256"}, {"cp1256", "windows-1256", "x-cp1256"}},
        {{"windows-1257", "CP1257"}, {"cp1257", "windows-1257", "x-cp1257"}},
        {{"windows-1258", "CP1258"}, {"cp1258", "windows-1258", "x-cp1258"}},
        {{"x-mac-cyrillic", "MAC-CYRILLIC"}, {"x-mac-cyrillic", "x-mac-ukrainian"}},
        {{"GBK", "GB18030"},
         {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk",
          "iso-ir-58", "x-gbk"}},
        {{"gb18030", "GB18030"}, {"gb18030"}},
        {{"Big5", "BIG5-HKSCS"}, {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
        {{"EUC-JP", "EUC-JP"}, {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
        {{"ISO-2022-JP", "ISO-2022-JP"}, {"csiso2022jp", "iso-2022-jp"}},
        {{"Shift_JIS", "CP932"},
         {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j",
          "x-sjis"}},
        {{"EUC-KR", "CP949"},
         {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987",
          "ks_c_5601-1989", "ksc5601", "ksc_5601", "windows-949"}},
        // Browsers decode the whole page as one U+FFFD: nothing of it can be read.
        {{"replacement", nullptr},
         {"csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr"}},
        {{"UTF-16BE", "UTF-16BE"}, {"unicodefffe", "utf-16be"}},
        {{"UTF-16LE", "UTF-16LE"},
         {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}},
        {{"x-user-defined", nullptr}, {"x-user-defined"}},
    }};
    return table;
}

// Matches the table's own spelling exactly, letter case included, and returns the entry itself
// rather than a copy, so that callers can compare addresses. A name the table lacks is a
// programming error and throws.
const Encoding& Named(std::string_view name) {
    for (const Labelled& entry : EncodingTable())
        if (entry.encoding.name == name)
            return entry.encoding;
    throw std::logic_error("no encoding named " + std::string(name));
}

// ASCII whitespace as the HTML standard counts it.
bool IsBlank(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `at` must not be past the end of `text`: the subtraction is unsigned and would wrap round to a
// huge length. `lowerWord` must already be lower case.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view lowerWord) {
    if (text.size() - at < lowerWord.size())
        return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i)
        if (Lower(text[at + i]) != lowerWord[i])
            return false;
    return true;
}

// The prescan of the HTML standard, step by step; `at` runs over the first 1024 bytes.
class Prescan {
public:
    // Shorter input is taken whole. An attribute that the cut at 1024 bytes falls inside is not
    // reported by Get.
    explicit Prescan(std::string_view bytes) : bytes_(bytes.substr(0, 1024)) {}
    const Encoding* Run();

private:
    // Both parts are lowered while they are read, so Meta can compare them with plain `==`.
    struct Attribute {
        std::string name, value;
    };
    // The position may stand one past the end: Run's loop steps once more after SkipPast or Get
    // has already used up the bytes. Hence `>=`, not `==`.
    bool AtEnd() const { return at_ >= bytes_.size(); }
    bool StartsWith(std::string_view prefix) const {
        return bytes_.substr(at_, prefix.size()) == prefix;
    }
    bool Get(Attribute& attribute);
    bool GetValue(Attribute& attribute);
    const Encoding* Meta();
    void SkipPast(std::string_view end, std::size_t from);

    std::string_view bytes_;
    std::size_t at_ = 0;
};

// "Get an attribute": false when there is none, or when the bytes end inside it.
bool Prescan::Get(Attribute& attribute) {
    while (!AtEnd() && (IsBlank(bytes_[at_]) || bytes_[at_] == '/'))
        ++at_;
    // The closing > is left unread, so further calls keep answering false and Run's own step moves
    // past it.
    if (AtEnd() || bytes_[at_] == '>')
        return false;
    // Meta passes the same object on each turn, so what the last attribute left must go.
    attribute = {};
    for (;;) {
        const char c = bytes_[at_];
        // An equals sign in first place belongs to the name: =x is an attribute named "=x" with no
        // value.
        if (c == '=' && !attribute.name.empty()) {
            ++at_;
            return GetValue(attribute);
        }
        if (IsBlank(c))
            break;
        // An attribute without a value. The slash or > stays for the next call to skip or to stop
        // at.
        if (c == '/' || c == '>')
            return true;
        attribute.name += Lower(c);
        if (++at_, AtEnd())
            return false;
    }
    while (!AtEnd() && IsBlank(bytes_[at_]))
        ++at_;
    if (AtEnd())
        return false;
    // After blanks, only an equals sign still belongs to this attribute, as in charset = utf-8.
    // Any other character starts the next one and is left unread.
    if (bytes_[at_] != '=')
        return true;
    ++at_;
    return GetValue(attribute);
}

// Called with the position just after the equals sign. The value is added to `attribute`, whose
// name is already complete.
bool Prescan::GetValue(Attribute& attribute) {
    while (!AtEnd() && IsBlank(bytes_[at_]))
        ++at_;
    if (AtEnd())
        return false;
    const char first = bytes_[at_];
    if (first == '"' || first == '\'') {
        // The first step passes the opening quote, the later ones move through the value. Blanks
        // and > are plain characters here; only the same kind of quote ends it.
        while (++at_, !AtEnd()) {
            if (bytes_[at_] == first) {
                ++at_;
                return true;
            }
            attribute.value += Lower(bytes_[at_]);
        }
        return false;
    }
    // Nothing follows the equals sign, so the value is empty, and the > is left to end the tag.
    if (first == '>')
        return true;
    for (; !AtEnd(); ++at_) {
        // A slash does not end an unquoted value: charset=utf-8/> yields "utf-8/", which is no
        // known label.
        if (IsBlank(bytes_[at_]) || bytes_[at_] == '>')
            return true;
        attribute.value += Lower(bytes_[at_]);
    }
    return false;
}

// The attributes of a `<meta` tag; `at_` stands on the blank or slash after its name.
const Encoding* Prescan::Meta() {
    // Of attributes with the same name only the first counts; later ones are passed over whatever
    // they hold.
    std::vector<std::string> seen;
    bool gotPragma = false;
    // Records where the candidate came from: one out of `content` needs an http-equiv of
    // content-type beside it, one out of `charset` stands alone.
    enum class Need { Unset, Pragma, NoPragma } need = Need::Unset;
    bool charsetSet = false;
    const Encoding* charset = nullptr; // null while unset, and for a label nobody knows
    Attribute attribute;
    while (Get(attribute)) {
        if (std::find(seen.begin(), seen.end(), attribute.name) != seen.end())
            continue;
        seen.push_back(attribute.name);
        if (attribute.name == "http-equiv") {
            if (attribute.value == "content-type")
                gotPragma = true;
        } else if (attribute.name == "content") {
            const Encoding* found = EncodingInContent(attribute.value);
            // `content` counts only while no `charset` has been seen, and a `content` that names
            // no known encoding leaves everything as it was.
            if (found != nullptr && !charsetSet) {
                charset = found;
                charsetSet = true;
                need = Need::Pragma;
            }
        } else if (attribute.name == "charset") {
            // Overrides what `content` gave, in whichever order the two stand. An unknown label
            // does so too: it sets null, and the tag then declares nothing.
            charset = EncodingForLabel(attribute.value);
            charsetSet = true;
            need = Need::NoPragma;
        }
    }
    // Judged only after the last attribute, because http-equiv may be written after `content`.
    if (need == Need::Unset || (need == Need::Pragma && !gotPragma) || charset == nullptr)
        return nullptr;
    // The tag was just read one byte per character, which UTF-16 text would not have allowed, so
    // the declaration cannot be true and UTF-8 is taken instead.
    if (IsUtf16(charset))
        return &Utf8Encoding();
    if (charset == &Named("x-user-defined"))
        return &Windows1252Encoding();
    return charset;
}

// Leaves `at_` on the last byte of the first `end` at or after `from`, or past the bytes.
void Prescan::SkipPast(std::string_view end, std::size_t from) {
    const std::size_t found = bytes_.find(end, from);
    // Stopping on the last byte rather than after it leaves room for the step in Run's loop. When
    // `end` is missing, the scan is over.
    at_ = found == std::string_view::npos ? bytes_.size() : found + end.size() - 1;
}

const Encoding* Prescan::Run() {
    // An XML declaration's opening characters in UTF-16, little-endian here and big-endian below.
    // The length is spelled out because the literals hold zero bytes: without it the first would
    // shrink to a lone < and the second to an empty prefix, which matches any page.
    if (StartsWith(std::string_view("<\0?\0x\0", 6)))
        return &Named("UTF-16LE");
    if (StartsWith(std::string_view("\0<\0?\0x", 6)))
        return &Named("UTF-16BE");
    // Each branch must leave the position on the last byte it used, since the loop adds one after
    // it.
    for (; !AtEnd(); ++at_) {
        if (StartsWith("<!--")) {
            SkipPast("-->", at_ + 2); // the dashes of `<!--` may end it too
        } else if (StartsWithNoCase(bytes_, at_, "<meta") && at_ + 5 < bytes_.size() &&
                   (IsBlank(bytes_[at_ + 5]) || bytes_[at_ + 5] == '/')) {
            // Lands on the blank or slash after the name. A longer name such as metadata fails the
            // test above and is skipped as an ordinary tag.
            at_ += 5;
            // A meta tag that declares nothing usable does not end the search; the position is
            // then on its > or at the end.
            if (const Encoding* found = Meta())
                return found;
        } else if (bytes_[at_] == '<' && at_ + 1 < bytes_.size() &&
                   (IsAsciiLetter(bytes_[at_ + 1]) ||
                    (bytes_[at_ + 1] == '/' && at_ + 2 < bytes_.size() &&
                     IsAsciiLetter(bytes_[at_ + 2])))) {
            // Starts on the < and runs over the name, including a slash in it.
            while (!AtEnd() && !IsBlank(bytes_[at_]) && bytes_[at_] != '>')
                ++at_;
            Attribute ignored;
            // Reads the attributes only to get past them: a > or a meta tag inside a quoted value
            // must not be taken for markup.
            while (Get(ignored)) {
            }
        } else if (StartsWith("<!") || StartsWith("</") || StartsWith("<?")) {
            SkipPast(">", at_ + 1);
        }
    }
    return nullptr;
}

} // namespace

// Compares addresses, so a copy of a table entry would not be recognised. Null gives false.
bool IsUtf16(const Encoding* encoding) {
    return encoding == &Named("UTF-16LE") || encoding == &Named("UTF-16BE");
}

const Encoding& Utf8Encoding() {
    return Named("UTF-8");
}

const Encoding& Windows1252Encoding() {
    return Named("windows-1252");
}

// Blanks around the label and its letter case do not matter: " Latin1 " finds windows-1252. An
// empty or unknown label gives null.
const Encoding* EncodingForLabel(std::string_view label) {
    while (!label.empty() && IsBlank(label.front()))
        label.remove_prefix(1);
    while (!label.empty() && IsBlank(label.back()))
        label.remove_suffix(1);
    const std::string lower = Lowercase(label);
    for (const Labelled& entry : EncodingTable())
        for (std::string_view known : entry.labels)
            if (lower == known)
                return &entry.encoding;
    return nullptr;
}

const Encoding* EncodingInContent(std::string_view content) {
    // The lowered copy serves only to find the word. Its offsets are then used on `content`, so
    // both must have the same length.
    const std::string lower = Lowercase(content);
    std::size_t at = 0;
    for (;;) {
        // A "charset" with no equals sign after it is passed over and the search goes on behind
        // it. In "text/html; charset=koi8-r" the word is at 11, the equals sign at 18 and the
        // label runs from 19 to 25.
        const std::size_t key = lower.find("charset", at);
        if (key == std::string::npos)
            return nullptr;
        at = key + 7;
        while (at < content.size() && IsBlank(content[at]))
            ++at;
        if (at < content.size() && content[at] == '=')
            break;
    }
    ++at;
    while (at < content.size() && IsBlank(content[at]))
        ++at;
    if (at >= content.size())
        return nullptr;
    // A quoted label must have its closing quote; without one there is no encoding, rather than a
    // guess from the rest.
    if (content[at] == '"' || content[at] == '\'') {
        const std::size_t end = content.find(content[at], at + 1);
        return end == std::string_view::npos
                   ? nullptr
                   : EncodingForLabel(content.substr(at + 1, end - at - 1));
    }
    std::size_t end = at;
    while (end < content.size() && !IsBlank(content[end]) && content[end] != ';')
        ++end;
    return EncodingForLabel(content.substr(at, end - at));
}

const Encoding* EncodingOfMeta(std::string_view charset, std::string_view httpEquiv,
                               std::string_view content) {
    // Unlike in the prescan, an unknown `charset` label does not settle the matter: `content` is
    // still tried. UTF-16 is returned as declared, and DecideEncoding replaces it.
    if (const Encoding* named = EncodingForLabel(charset))
        return named;
    if (Lowercase(httpEquiv) != "content-type")
        return nullptr;
    return EncodingInContent(content);
}

const Encoding* PrescanEncoding(std::string_view bytes) {
    return Prescan(bytes).Run();
}

SniffedEncoding SniffEncoding(std::string_view bytes) {
    // The marks come first, so they win over whatever a meta tag says. The last value returned is
    // the mark's length in bytes, 0 where the choice rests on something else.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return {&Utf8Encoding(), EncodingSource::ByteOrderMark, 3};
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return {&Named("UTF-16BE"), EncodingSource::ByteOrderMark, 2};
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return {&Named("UTF-16LE"), EncodingSource::ByteOrderMark, 2};
    if (const Encoding* declared = PrescanEncoding(bytes))
        return {declared, EncodingSource::Prescan, 0};
    // No declaration: browsers detect the encoding of such a file, and UTF-8 is what they find
    // in a page that is valid UTF-8, the one kind a tool that writes UTF-8 can vouch for.
    return {&Utf8Encoding(), EncodingSource::Default, 0};
}

bool EncodingDecision::operator==(const EncodingDecision& other) const {
    // The mark's length is left out: for results of SniffEncoding, encoding and source already
    // determine it.
    return sniffed.encoding == other.sniffed.encoding && sniffed.source == other.sniffed.source &&
           encoding == other.encoding;
}

std::string EncodingDecision::Description() const {
    // Indexed by the value of EncodingSource, so the texts must stay in that enumeration's order.
    static constexpr const char* how[] = {"from its byte-order mark",
                                          "from a <meta> in the first 1024 bytes", "by default"};
    std::string text =
        std::string(sniffed.encoding->name) + " " + how[static_cast<int>(sniffed.source)];
    // Added only when the final choice differs, as in "UTF-8 by default, then KOI8-R from a <meta>
    // the parser meets".
    if (encoding != sniffed.encoding)
        text += ", then " + std::string(encoding->name) + " from a <meta> the parser meets";
    return text;
}

EncodingDecision DecideEncoding(const SniffedEncoding& sniffed, const Encoding* declared) {
    EncodingDecision decision{sniffed, sniffed.encoding};
    // A mark is final, and so is UTF-16, which the prescan can also find without a mark. Any other
    // choice gives way to the declaration, even one the prescan made.
    if (declared == nullptr || sniffed.source == EncodingSource::ByteOrderMark ||
        IsUtf16(sniffed.encoding))
        return decision;
    // The same two replacements as in the prescan, needed again because EncodingOfMeta does not
    // make them.
    if (IsUtf16(declared))
        declared = &Utf8Encoding();
    else if (declared == &Named("x-user-defined"))
        declared = &Windows1252Encoding();
    decision.encoding = declared;
    return decision;
}

bool DecodeAsUtf8(std::string_view bytes, const Encoding& encoding, std::string& text,
                  std::string& reason) {
    // Recognised by address, so `encoding` must be the table's own entry. The bytes are copied
    // unchecked: sequences that are not UTF-8 stay as they are.
    if (&encoding == &Utf8Encoding()) {
        text.assign(bytes);
        return true;
    }
    // Must come before the general path, as this entry names no converter.
    if (&encoding == &Windows1252Encoding()) {
        text = Utf8View(bytes).Text();
        return true;
    }
    // Decoded into a separate object, so `text` keeps its old content when this fails.
    DecodedText decoded;
    if (!DecodeMapped(bytes, encoding, decoded, reason))
        return false;
    text = decoded.Text();
    return true;
}

Utf8View::Utf8View(std::string_view windows1252) {
    // Sized exactly first: a page of hundreds of megabytes must not grow by doubling.
    std::size_t size = 0;
    for (const char byte : windows1252) {
        const char32_t c = Windows1252Character(static_cast<unsigned char>(byte));
        // Three bytes are enough for any windows-1252 character: 0xE9 becomes U+00E9 and takes
        // two, 0x80 becomes U+20AC and takes three.
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    text_.reserve(size);
    for (const char byte : windows1252)
        AppendUtf8(Windows1252Character(static_cast<unsigned char>(byte)), text_);
    continuationsBefore_.reserve(text_.size() / blockSize + 1);
    std::size_t continuations = 0;
    // Entry k holds the number of continuation bytes before text offset k * blockSize. Running up
    // to and including the size gives the end offset an entry too when the size is a multiple of
    // blockSize.
    for (std::size_t at = 0; at <= text_.size(); ++at) {
        if (at % blockSize == 0)
            continuationsBefore_.push_back(continuations);
        if (at < text_.size() && IsContinuation(text_[at]))
            ++continuations;
    }
}

// Each original byte became one character, so the offset less the continuation bytes before it is
// the original offset. For the bytes a, 0xE9, b the text is a, C3, A9, b, and its offset 3 has one
// continuation byte before it, giving 2. The index limits the count to less than one block.
std::size_t Utf8View::OriginalOffset(std::size_t textOffset) const {
    const std::size_t block = textOffset / blockSize;
    std::size_t continuations = continuationsBefore_.at(block);
    for (std::size_t at = block * blockSize; at < textOffset; ++at)
        if (IsContinuation(text_[at]))
            ++continuations;
    return textOffset - continuations;
}

std::size_t Utf8View::TextOffset(std::size_t originalOffset) const {
    // OriginalOffset never falls as the text offset grows, so a binary search finds it.
    std::size_t low = 0;
    // Starting at the size makes an original offset beyond the end come out as the end of the
    // text. With the bytes a, 0xE9, b and original offset 2, the search stops at text offset 2,
    // inside the second character, and the loop after it moves on to 3.
    std::size_t high = text_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (OriginalOffset(middle) < originalOffset)
            low = middle + 1;
        else
            high = middle;
    }
    // The inside of the character before maps to the same byte: step out of it.
    while (low < text_.size() && IsContinuation(text_[low]))
        ++low;
    return low;
}

bool Utf8AsWindows1252(std::string_view utf8, std::string& bytes) {
    auto converted = ToWindows1252(utf8);
    // Reported when the text cannot be written in windows-1252; `bytes` is then left untouched.
    if (std::holds_alternative<Unmapped>(converted))
        return false;
    bytes = std::get<std::string>(std::move(converted));
    return true;
}
