#include "text/windows1252.h"

#include "text/utf8.h"

#include <array>
#include <cstddef>

namespace {

// Bytes 80 to 9F; every other byte is the Latin-1 character of its number. The five bytes
// the code page leaves unassigned stand for the C1 controls of their number, as browsers
// and Windows read them.
constexpr std::array<char16_t, 32> block80 = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

// What an ill-formed byte stands for: no code page has a byte for it.
constexpr char32_t replacementCharacter = 0xfffd;

// The byte of `character`, or -1 where windows-1252 has none.
int ByteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xa0 && character <= 0xff))
        return static_cast<int>(character);
    for (std::size_t i = 0; i < block80.size(); ++i)
        if (block80[i] == character)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

char32_t Windows1252Character(unsigned char byte) {
    return byte >= 0x80 && byte < 0xa0 ? block80[byte - 0x80u] : byte;
}

std::variant<std::string, Unmapped> ToWindows1252(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0)
            return Unmapped{replacementCharacter};
        const char32_t character = Utf8CodePoint(text.substr(0, length));
        const int byte = ByteOf(character);
        if (byte < 0)
            return Unmapped{character};
        bytes += static_cast<char>(byte);
        text.remove_prefix(length);
    }
    return bytes;
}
