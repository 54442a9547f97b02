// The decoding of multi-byte pages into text with a map back to their bytes.
#include "site/html/decoded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Decoded {
    std::string text;
    std::vector<std::size_t> offsets; // of each text offset that starts a character
};

Decoded Decode(std::string_view bytes, const char* label) {
    DecodedText text;
    std::string reason;
    EXPECT_TRUE(DecodeMapped(bytes, *EncodingForLabel(label), text, reason)) << reason;
    Decoded out{text.Text(), {}};
    for (std::size_t i = 0; i < out.text.size(); ++i)
        if ((static_cast<unsigned char>(out.text[i]) & 0xC0) != 0x80)
            out.offsets.push_back(text.OriginalOffset(i));
    return out;
}

// A lead byte without its trail stands alone, however the pieces after it fall into the
// converter's batches: a converter given it beside the next piece would join the two.
TEST(DecodedText, ALeadByteAloneNeverJoinsTheNextCharacter) {
    const struct {
        std::string bytes;
        const char* label;
        std::string text;
        std::vector<std::size_t> offsets;
    } cases[] = {
        {"\xD8"
         "1\xB3\\",
         "big5",
         "\xEF\xBF\xBD"
         "1\xE8\xA8\xB1",
         {0, 1, 2}},
        {"\xD8\xD8\xD8"
         "1\xB3\\",
         "big5",
         "\xE5\xB0\xB0\xEF\xBF\xBD"
         "1\xE8\xA8\xB1",
         {0, 2, 3, 4}},
        {"\x81"
         "1\x95\\",
         "shift_jis",
         "\xEF\xBF\xBD"
         "1\xE8\xA1\xA8",
         {0, 1, 2}},
        {"\xB0"
         "1\xB0\xA1",
         "euc-kr",
         "\xEF\xBF\xBD"
         "1\xEA\xB0\x80",
         {0, 1, 2}},
    };
    for (const auto& c : cases) {
        // Alone, and among many pieces, so that the converter gets a batch of them.
        const Decoded one = Decode(c.bytes, c.label);
        EXPECT_EQ(one.text, c.text) << c.label;
        EXPECT_EQ(one.offsets, c.offsets) << c.label;
        std::string many;
        std::string expected;
        for (int i = 0; i < 100; ++i) {
            many += c.bytes + "<p>";
            expected += c.text + "<p>";
        }
        EXPECT_EQ(Decode(many, c.label).text, expected) << c.label;
    }
}

} // namespace
