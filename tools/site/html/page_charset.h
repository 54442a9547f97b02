// The encoding of a page's bytes, decided as the HTML standard's sniffing decides it for a file
// that no server names an encoding for: a byte-order mark; else the prescan of the first 1024
// bytes for a `<meta>` declaration; else UTF-8. While that choice is tentative, the first
// `<meta>` declaration the tree builder inserts still changes it (the browser reads the page
// again). And the decoding of the bytes into the UTF-8 an HTML parser built for UTF-8 reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// An encoding of the Encoding Standard; each has one instance, so pointers compare.
struct Encoding {
    std::string_view name; // as the Encoding Standard spells it
    const char* iconvName; // the system converter that decodes it; null where none does
};

const Encoding& Utf8Encoding();
const Encoding& Windows1252Encoding();
bool IsUtf16(const Encoding* encoding);

// The Encoding Standard's "get an encoding": the encoding a label names (blanks around it and
// letter case ignored), or null for a label browsers do not know.
const Encoding* EncodingForLabel(std::string_view label);

// "Extracting a character encoding from a meta element": the encoding that a `content` value
// such as "text/html; charset=windows-1252" names, or null.
const Encoding* EncodingInContent(std::string_view content);

// The encoding a `<meta>` element that the tree builder inserts makes the browser change to:
// its `charset` attribute's, else that of the `content` of an `http-equiv="Content-Type"`;
// null when it names none. An absent attribute is passed as an empty one.
const Encoding* EncodingOfMeta(std::string_view charset, std::string_view httpEquiv,
                               std::string_view content);

// The prescan of a byte stream to determine its encoding, over the first 1024 bytes; null when
// it finds none.
const Encoding* PrescanEncoding(std::string_view bytes);

enum class EncodingSource { ByteOrderMark, Prescan, Default };

// The encoding before the tree builder runs. Only a byte-order mark makes it certain.
struct SniffedEncoding {
    const Encoding* encoding = nullptr;
    EncodingSource source = EncodingSource::Default;
    std::size_t markLength = 0; // bytes of the byte-order mark, which are not text
};
SniffedEncoding SniffEncoding(std::string_view bytes);

// The browser's whole decision: what it sniffed, and what it reads the page in after the first
// `<meta>` declaration the tree builder met.
struct EncodingDecision {
    SniffedEncoding sniffed;
    const Encoding* encoding = nullptr;
    bool operator==(const EncodingDecision& other) const;
    std::string Description() const; // e.g. "windows-1252 from a <meta> in the first 1024 bytes"
};

// "Change the encoding": the decision once the tree builder met a `<meta>` declaring
// `declared` (null when it met none).
EncodingDecision DecideEncoding(const SniffedEncoding& sniffed, const Encoding* declared);

// The UTF-8 text of `bytes` (without their byte-order mark) in `encoding`, each malformed
// sequence a U+FFFD as in a browser, line breaks where they were; UTF-8 bytes stay as they are.
// False with the reason when this system has no converter for the encoding.
bool DecodeAsUtf8(std::string_view bytes, const Encoding& encoding, std::string& text,
                  std::string& reason);

// The UTF-8 text of windows-1252 bytes, and the way back from an offset in it to the offset of
// the byte it came from. Each byte is one character of one to three UTF-8 bytes, so that
// offset is the text's offset less the continuation bytes before it, counted once per block.
class Utf8View {
public:
    explicit Utf8View(std::string_view windows1252);
    const std::string& Text() const { return text_; }
    std::size_t OriginalOffset(std::size_t textOffset) const;
    // The first offset of the text that comes from the original byte at `originalOffset` or
    // later: the way from a place in the page's bytes into the text.
    std::size_t TextOffset(std::size_t originalOffset) const;

private:
    static constexpr std::size_t blockSize = 256;
    std::string text_;
    std::vector<std::size_t> continuationsBefore_; // at the start of each block
};

// The windows-1252 bytes of UTF-8 text; false when a character has no such byte.
bool Utf8AsWindows1252(std::string_view utf8, std::string& bytes);
