#include "site/html/decoded_text.h"

#include "site/html/page_decoder.h"

#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// How an encoding's decoder splits bytes into characters.
enum class Layout { SingleByte, ShiftJis, EucJp, EucKr, Big5, Gb, Utf16Le, Utf16Be, Stateful };

Layout LayoutOf(const Encoding& encoding) {
    static const std::pair<std::string_view, Layout> layouts[] = {
        {"Shift_JIS", Layout::ShiftJis},
        {"EUC-JP", Layout::EucJp},
        {"EUC-KR", Layout::EucKr},
        {"Big5", Layout::Big5},
        {"GBK", Layout::Gb},
        {"gb18030", Layout::Gb},
        {"UTF-16LE", Layout::Utf16Le},
        {"UTF-16BE", Layout::Utf16Be},
        {"ISO-2022-JP", Layout::Stateful},
    };
    for (const auto& [name, layout] : layouts)
        if (encoding.name == name)
            return layout;
    return Layout::SingleByte;
}

bool In(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

bool Within(std::uint32_t code, std::uint32_t low, std::uint32_t high) {
    return code >= low && code <= high;
}

bool IsAscii(unsigned char byte) {
    return byte < 0x80;
}

// The bytes the decoder takes for the character at `at`, as the Encoding Standard's decoders
// take them: a lead byte with a trail byte out of range is a character (an error) of its own
// when the trail byte is ASCII, which is read again as itself, and takes it along otherwise.
// Whether a pair in range has a character is the converter's to say.
std::size_t CharacterLength(Layout layout, std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) -> unsigned char {
        return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
    };
    const bool more = at + 1 < bytes.size();
    const unsigned char lead = byte(0);
    const unsigned char trail = byte(1);
    // A lead byte whose trail byte `fits`: both, else the lead alone or with its stray trail.
    const auto pair = [&](bool fits) -> std::size_t {
        return fits ? 2 : (!more || IsAscii(trail) ? 1 : 2);
    };
    if (IsAscii(lead))
        return 1;
    switch (layout) {
    case Layout::ShiftJis:
        if (In(lead, 0x81, 0x9F) || In(lead, 0xE0, 0xFC))
            return pair(more && (In(trail, 0x40, 0x7E) || In(trail, 0x80, 0xFC)));
        return 1;
    case Layout::EucJp:
        if (lead == 0x8E)
            return pair(more && In(trail, 0xA1, 0xDF));
        if (lead == 0x8F && more && In(trail, 0xA1, 0xFE)) {
            const bool third = at + 2 < bytes.size();
            return third && In(byte(2), 0xA1, 0xFE) ? 3 : (!third || IsAscii(byte(2)) ? 2 : 3);
        }
        if (In(lead, 0xA1, 0xFE) || lead == 0x8F)
            return pair(more && In(trail, 0xA1, 0xFE));
        return 1;
    case Layout::EucKr:
        return In(lead, 0x81, 0xFE) ? pair(more && In(trail, 0x41, 0xFE)) : 1;
    case Layout::Big5:
        return In(lead, 0x81, 0xFE) ? pair(more && (In(trail, 0x40, 0x7E) || In(trail, 0xA1, 0xFE)))
                                    : 1;
    case Layout::Gb:
        if (!In(lead, 0x81, 0xFE))
            return 1;
        if (more && In(trail, 0x30, 0x39)) // four bytes, or the lead alone with the rest read again
            return at + 3 < bytes.size() && In(byte(2), 0x81, 0xFE) && In(byte(3), 0x30, 0x39) ? 4
                                                                                               : 1;
        return pair(more && (In(trail, 0x40, 0x7E) || In(trail, 0x80, 0xFE)));
    default:
        return 1;
    }
}

// The characters of an 8-bit encoding from 0x80 up, each byte decoded alone (a converter that
// composes a letter with the accent after it would join them; browsers do not). Made once per
// encoding for every page.
const std::array<std::string, 128>* HighHalf(const Encoding& encoding, std::string& reason) {
    static std::mutex mutex;
    static std::map<const Encoding*, std::array<std::string, 128>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = tables.find(&encoding);
    if (found != tables.end())
        return &found->second;
    std::array<std::string, 128> table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const char byte = static_cast<char>(0x80 + i);
        if (!DecodeWithSystem(std::string_view(&byte, 1), encoding, table[i], reason))
            return nullptr;
        if (Utf8SequenceLength(table[i]) != table[i].size())
            table[i] = replacementCharacter;
    }
    return &tables.emplace(&encoding, std::move(table)).first->second;
}

bool DecodeSingleBytes(std::string_view bytes, const Encoding& encoding, DecodedText& text,
                       std::string& reason) {
    std::array<std::string, 128> userDefined;
    const std::array<std::string, 128>* high = &userDefined;
    if (encoding.name == "x-user-defined") {
        for (std::size_t i = 0; i < userDefined.size(); ++i)
            AppendUtf8(static_cast<std::uint32_t>(0xF780 + i), userDefined[i]);
    } else if ((high = HighHalf(encoding, reason)) == nullptr) {
        return false;
    }
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text.Append(IsAscii(value) ? std::string_view(&byte, 1)
                                   : std::string_view((*high)[value - 0x80]),
                    1);
    }
    return true;
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, DecodedText& text) {
    const auto unit = [&](std::size_t at) -> std::uint32_t {
        const std::uint32_t first = static_cast<unsigned char>(bytes[at]);
        const std::uint32_t second = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    std::string character;
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const std::uint32_t code = unit(at);
        character.clear();
        if (Within(code, 0xD800, 0xDBFF) && at + 3 < bytes.size() &&
            Within(unit(at + 2), 0xDC00, 0xDFFF)) {
            AppendUtf8(0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00), character);
            text.Append(character, 4);
            at += 2;
            continue;
        }
        if (Within(code, 0xD800, 0xDFFF))
            character = replacementCharacter;
        else
            AppendUtf8(code, character);
        text.Append(character, 2);
    }
    if (at < bytes.size())
        text.Append(replacementCharacter, 1);
}

// A character that is not ASCII, where it stands in the page.
struct Piece {
    std::size_t at;
    std::size_t length;
};

// Decodes the pieces of multi-byte encodings with few calls of the converter: a batch at once
// when it gives exactly one character for each piece and no error, else halves of it, down to
// single pieces, whose errors become U+FFFD as the Encoding Standard's decoders give them.
class PieceDecoder {
public:
    PieceDecoder(std::string_view bytes, const Encoding& encoding, DecodedText& text)
        : bytes_(bytes), encoding_(encoding), text_(text) {}
    bool Decode(const Piece* first, const Piece* last, std::string& reason);
    // The ASCII bytes up to `end`, each itself.
    void AsciiUpTo(std::size_t end) {
        for (; done_ < end; ++done_)
            text_.Append(bytes_.substr(done_, 1), 1);
    }

private:
    void Single(const Piece& piece, const std::string& decoded);
    std::string_view bytes_;
    const Encoding& encoding_;
    DecodedText& text_;
    std::size_t done_ = 0; // bytes taken into the text
};

bool PieceDecoder::Decode(const Piece* first, const Piece* last, std::string& reason) {
    // Each piece is followed by a line feed, which ends any character in every such encoding:
    // pieces stand apart in the page (ASCII between them, or a lead byte alone), and a converter
    // given them side by side would join a lone lead byte with the next piece's first byte.
    const bool alone = last - first == 1;
    std::string batch;
    for (const Piece* piece = first; piece != last; ++piece) {
        batch.append(bytes_.substr(piece->at, piece->length));
        if (!alone)
            batch += '\n';
    }
    std::string decoded;
    if (!DecodeWithSystem(batch, encoding_, decoded, reason))
        return false;
    if (alone) {
        Single(*first, decoded);
        return true;
    }
    // Taken only when every piece gave one character of its own, without an error.
    std::vector<std::string_view> characters;
    characters.reserve(static_cast<std::size_t>(last - first));
    std::string_view rest = decoded;
    bool whole = decoded.find(replacementCharacter) == std::string::npos;
    while (whole && !rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::size_t length = Utf8SequenceLength(rest);
        whole = end != std::string_view::npos && length != 0 && length == end;
        characters.push_back(rest.substr(0, length));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (!whole || characters.size() != static_cast<std::size_t>(last - first)) {
        const Piece* middle = first + (last - first) / 2;
        return Decode(first, middle, reason) && Decode(middle, last, reason);
    }
    for (const Piece* piece = first; piece != last; ++piece) {
        AsciiUpTo(piece->at);
        text_.Append(characters[static_cast<std::size_t>(piece - first)], piece->length);
        done_ = piece->at + piece->length;
    }
    return true;
}

void PieceDecoder::Single(const Piece& piece, const std::string& decoded) {
    AsciiUpTo(piece.at);
    done_ = piece.at + piece.length;
    // The euro sign of GBK's one byte, and the control of Shift_JIS's, which converters lack.
    const auto lead = static_cast<unsigned char>(bytes_[piece.at]);
    if (piece.length == 1 && lead == 0x80 && LayoutOf(encoding_) != Layout::SingleByte) {
        if (LayoutOf(encoding_) == Layout::Gb)
            return text_.Append("\xE2\x82\xAC", 1);
        if (LayoutOf(encoding_) == Layout::ShiftJis)
            return text_.Append("\xC2\x80", 1);
    }
    if (!decoded.empty() && decoded.find(replacementCharacter) == std::string::npos) {
        text_.Append(decoded, piece.length);
        return;
    }
    // A pair without a character whose trail byte is ASCII: the lead alone is the error.
    const char trail = piece.length == 2 ? bytes_[piece.at + 1] : '\x80';
    if (IsAscii(static_cast<unsigned char>(trail))) {
        text_.Append(replacementCharacter, 1);
        text_.Append(std::string_view(&trail, 1), 1);
        return;
    }
    text_.Append(replacementCharacter, piece.length);
}

bool DecodeMultiByte(std::string_view bytes, const Encoding& encoding, DecodedText& text,
                     std::string& reason) {
    const Layout layout = LayoutOf(encoding);
    PieceDecoder decoder(bytes, encoding, text);
    constexpr std::size_t batchSize = 4096;
    std::vector<Piece> pieces;
    pieces.reserve(batchSize);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = CharacterLength(layout, bytes, at);
        if (!IsAscii(static_cast<unsigned char>(bytes[at])))
            pieces.push_back({at, length});
        at += length;
        if (pieces.size() == batchSize) {
            if (!decoder.Decode(pieces.data(), pieces.data() + pieces.size(), reason))
                return false;
            pieces.clear();
        }
    }
    if (!pieces.empty() && !decoder.Decode(pieces.data(), pieces.data() + pieces.size(), reason))
        return false;
    decoder.AsciiUpTo(bytes.size());
    return true;
}

} // namespace

void DecodedText::Append(std::string_view character, std::size_t byteLength) {
    if (!runs_.empty()) {
        Run& last = runs_.back();
        if (last.textLength == character.size() && last.byteLength == byteLength) {
            ++last.count;
            text_.append(character);
            byteEnd_ += byteLength;
            return;
        }
    }
    runs_.push_back({text_.size(), byteEnd_, 1, static_cast<std::uint8_t>(character.size()),
                     static_cast<std::uint8_t>(byteLength)});
    text_.append(character);
    byteEnd_ += byteLength;
}

void DecodedText::SetWhole(std::string text) {
    text_ = std::move(text);
    runs_.clear();
    exact_ = false;
}

std::size_t DecodedText::OriginalOffset(std::size_t textOffset) const {
    if (!exact_)
        return textOffset;
    auto run = std::upper_bound(runs_.begin(), runs_.end(), textOffset,
                                [](std::size_t offset, const Run& r) { return offset < r.text; });
    if (run == runs_.begin())
        return 0;
    --run;
    const std::size_t index = std::min((textOffset - run->text) / run->textLength, run->count);
    return run->bytes + index * run->byteLength;
}

std::size_t DecodedText::TextOffset(std::size_t originalOffset) const {
    if (!exact_)
        return originalOffset;
    auto run = std::upper_bound(runs_.begin(), runs_.end(), originalOffset,
                                [](std::size_t offset, const Run& r) { return offset < r.bytes; });
    if (run == runs_.begin())
        return 0;
    --run;
    const std::size_t index =
        std::min((originalOffset - run->bytes + run->byteLength - 1) / run->byteLength, run->count);
    return run->text + index * run->textLength;
}

bool DecodeMapped(std::string_view bytes, const Encoding& encoding, DecodedText& text,
                  std::string& reason) {
    text = {};
    if (encoding.iconvName == nullptr && encoding.name != "x-user-defined") {
        reason = "browsers read a page in the " + std::string(encoding.name) +
                 " encoding as one replacement character";
        return false;
    }
    switch (LayoutOf(encoding)) {
    case Layout::SingleByte:
        return DecodeSingleBytes(bytes, encoding, text, reason);
    case Layout::Utf16Le:
    case Layout::Utf16Be:
        DecodeUtf16(bytes, LayoutOf(encoding) == Layout::Utf16Be, text);
        return true;
    case Layout::Stateful: {
        // Its bytes mean what the escapes before them say: decoded whole, without a map.
        std::string whole;
        if (!DecodeWithSystem(bytes, encoding, whole, reason))
            return false;
        text.SetWhole(std::move(whole));
        return true;
    }
    default:
        return DecodeMultiByte(bytes, encoding, text, reason);
    }
}

bool WritesBackAs(std::string_view text, const Encoding& encoding, std::string_view original) {
    if (text.find(replacementCharacter) != std::string_view::npos)
        return false; // an error in the bytes, or a character nobody can tell from one
    if (IsUtf16(&encoding)) {
        DecodedText again;
        DecodeUtf16(original, encoding.name == "UTF-16BE", again);
        return again.Text() == text;
    }
    std::string bytes;
    return EncodeWithSystem(text, encoding, bytes) && bytes == original;
}

std::string AsciiIn(std::string_view ascii, const Encoding& encoding) {
    if (!IsUtf16(&encoding))
        return std::string(ascii);
    std::string wide;
    wide.reserve(2 * ascii.size());
    for (const char c : ascii) {
        if (encoding.name == "UTF-16BE")
            wide += '\0';
        wide += c;
        if (encoding.name == "UTF-16LE")
            wide += '\0';
    }
    return wide;
}
