// Fuzz target of the link code generator: reads every line back the way a browser would
// and checks that it gives back the three texts, trimmed, and nothing can break out of
// its place.
//
// Input: the first byte is the length of the real address, the second the length of the
// fake address (each cut to what is left), the rest is the link text. Length prefixes
// rather than separators leave every byte value free to appear inside the texts. Each
// input is checked with both item units: bytes, and UTF-8 characters.
#include "linkcode/linkcode.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Written out here rather than shared with the generator, so a slip there shows here.
constexpr std::string_view pieceOpenAnchor = "<A onmouseover=\"email = new Array(";
constexpr std::string_view pieceMouseOverScript =
    ");this.href='mailto:';for(i=0;i<email.length;i++){this.href+=email[i]}\"";
constexpr std::string_view pieceHrefOpen = " href=\"";
constexpr std::string_view pieceHrefCloseScriptOpen = "\"><SCRIPT>text = new Array(";
constexpr std::string_view pieceArrayClose = ");";
constexpr std::string_view pieceWriteLoop =
    "for(i=0;i<text.length;i++) {document.write(text[i])}</SCRIPT></A>";

struct Texts {
    std::string_view real, fake, text;
};

std::size_t TakeLength(std::string_view& input) {
    if (input.empty())
        return 0;
    const auto length = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    return length;
}

std::string_view TakeText(std::string_view& input, std::size_t length) {
    const std::string_view text = input.substr(0, length);
    input.remove_prefix(text.size());
    return text;
}

Texts Split(std::string_view input) {
    const std::size_t realLength = TakeLength(input);
    const std::size_t fakeLength = TakeLength(input);
    Texts texts;
    texts.real = TakeText(input, realLength);
    texts.fake = TakeText(input, fakeLength);
    texts.text = input;
    return texts;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// Reads the line from its first byte to its last, stopping the run at the first byte that
// is not what belongs there.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    [[noreturn]] void Fail(const char* what) const {
        std::fprintf(stderr, "link code check failed at byte %zu: %s\nline: ", at_, what);
        std::fwrite(line_.data(), 1, line_.size(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }

    void Expect(std::string_view piece, const char* what) {
        if (line_.substr(at_, piece.size()) != piece)
            Fail(what);
        at_ += piece.size();
    }

    bool Skip(char c) {
        if (at_ >= line_.size() || line_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    std::string_view UpTo(char end, const char* what) {
        const std::size_t found = line_.find(end, at_);
        if (found == std::string_view::npos)
            Fail(what);
        const std::string_view text = line_.substr(at_, found - at_);
        at_ = found;
        return text;
    }

    // The inside of a single-quoted string as it stands in the line: up to the first
    // quote that no backslash escapes.
    std::string_view StringBody() {
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != '\'')
            at_ += line_[at_] == '\\' ? 2 : 1;
        if (at_ >= line_.size())
            Fail("item without its closing quote");
        return line_.substr(start, at_ - start);
    }

    void ExpectEnd() const {
        if (at_ != line_.size())
            Fail("bytes after the closing anchor");
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexDigitValue(char c) {
    if (c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// The byte a single-quoted JavaScript string of one character or escape stands for.
char ScriptByte(std::string_view body, const LineReader& reader) {
    if (body.size() == 1) {
        const char c = body[0];
        // A page's parser would swap a raw zero byte for a replacement character.
        if (c == '\'' || c == '\\' || c == '\n' || c == '\r' || c == '\0')
            reader.Fail("item holds a raw quote, backslash, line break or zero byte");
        return c;
    }
    if (body.size() == 2 && body[0] == '\\') {
        switch (body[1]) {
        case '\'':
        case '\\':
            return body[1];
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        default:
            break;
        }
    }
    if (body.size() == 4 && body.substr(0, 2) == "\\x" && IsHexDigit(body[2]) &&
        IsHexDigit(body[3]))
        return static_cast<char>(HexDigitValue(body[2]) * 16 + HexDigitValue(body[3]));
    reader.Fail("item is not exactly one character or escape");
}

// The character a single-quoted JavaScript string of one character stands for: one byte,
// or with UTF-8 items one whole multi-byte sequence as it stands.
std::string ScriptCharacter(std::string_view body, ItemUnit unit, const LineReader& reader) {
    if (unit == ItemUnit::Utf8Character && body.size() > 1 &&
        Utf8SequenceLength(body) == body.size())
        return std::string(body);
    return std::string(1, ScriptByte(body, reader));
}

// The items a text's characters should make: bytes, or UTF-8 sequences and stray bytes.
std::vector<std::string> Characters(std::string_view text, ItemUnit unit) {
    std::vector<std::string> characters;
    while (!text.empty()) {
        const std::size_t length = unit == ItemUnit::Utf8Character
                                       ? std::max<std::size_t>(Utf8SequenceLength(text), 1)
                                       : 1;
        characters.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return characters;
}

// A double-quoted attribute value as the browser hands it on. Stricter than a browser:
// the generator writes every &, <, >, " and line break of a text as a reference, so any
// other use of them counts as a fault.
std::string AttributeValue(std::string_view raw, const LineReader& reader) {
    static constexpr std::string_view entities[][2] = {{"&amp;", "&"},  {"&quot;", "\""},
                                                       {"&lt;", "<"},   {"&gt;", ">"},
                                                       {"&#13;", "\r"}, {"&#10;", "\n"}};
    std::string value;
    while (!raw.empty()) {
        if (raw.front() == '"' || raw.front() == '<' || raw.front() == '>' || raw.front() == '\r' ||
            raw.front() == '\n')
            reader.Fail("raw double quote, <, > or line break inside an attribute");
        if (raw.front() != '&') {
            value += raw.front();
            raw.remove_prefix(1);
            continue;
        }
        bool known = false;
        for (const auto& entity : entities) {
            if (raw.substr(0, entity[0].size()) == entity[0]) {
                value += entity[1];
                raw.remove_prefix(entity[0].size());
                known = true;
                break;
            }
        }
        if (!known)
            reader.Fail("bare & inside an attribute");
    }
    return value;
}

enum class Place { attribute, script };

// The characters of an array literal of one-character strings, read up to the byte
// after its last item. Inside an attribute the browser decodes the entities before the
// script engine sees the strings.
std::vector<std::string> ReadItems(LineReader& reader, Place place, ItemUnit unit) {
    std::vector<std::string> characters;
    if (!reader.Skip('\''))
        return characters;
    for (;;) {
        const std::string_view raw = reader.StringBody();
        reader.Expect("'", "item without its closing quote");
        characters.push_back(place == Place::attribute
                                 ? ScriptCharacter(AttributeValue(raw, reader), unit, reader)
                                 : ScriptCharacter(raw, unit, reader));
        if (!reader.Skip(','))
            return characters;
        reader.Expect("'", "item without its opening quote");
    }
}

// Checks the line for one unit of items.
void CheckLine(const Texts& texts, ItemUnit unit) {
    const std::string line = BuildLinkCode(texts.real, texts.fake, texts.text, unit);

    LineReader reader(line);
    reader.Expect(pieceOpenAnchor, "opening anchor and mouse-over array missing");
    if (ReadItems(reader, Place::attribute, unit) != Characters(Trim(texts.real), unit))
        reader.Fail("real address items read back as other characters");
    reader.Expect(pieceMouseOverScript, "mouse-over script missing after the real address");
    reader.Expect(pieceHrefOpen, "href attribute missing");
    // The attribute ends at the first double quote, wherever the generator meant it to.
    const std::string_view fake = reader.UpTo('"', "href attribute not closed");
    if (AttributeValue(fake, reader) != Trim(texts.fake))
        reader.Fail("fake address reads back as another text");
    reader.Expect(pieceHrefCloseScriptOpen, "script opening missing after the fake address");
    if (ReadItems(reader, Place::script, unit) != Characters(Trim(texts.text), unit))
        reader.Fail("link text items read back as other characters");
    reader.Expect(pieceArrayClose, "array close missing after the link text");
    reader.Expect(pieceWriteLoop, "write loop and closing tags missing");
    reader.ExpectEnd();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Texts texts = Split(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckLine(texts, ItemUnit::Byte);
    CheckLine(texts, ItemUnit::Utf8Character);
    return 0;
}
