/*
 * Measures the one UTF-8 sequence at the start of a text: the lead byte fixes the length and the
 * second byte's limits, then the remaining bytes are checked.
 */
#include "utf8.h"

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty())
        return 0;
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // Bytes 80 to BF only continue a sequence, C0 and C1 could start only overlong forms, and F5
    // upwards would pass U+10FFFF.
    if (lead < 0xc2 || lead > 0xf4)
        return 0;
    // The second byte's range narrows after four leads; every later byte is 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    std::size_t length = 4;
    if (lead < 0xe0) {
        length = 2;
    } else if (lead < 0xf0) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : low;
        // ED A0 80 would encode the surrogate U+D800; with high at 9F its second byte fails.
        high = lead == 0xed ? 0x9f : high;
    } else {
        low = lead == 0xf0 ? 0x90 : low;
        high = lead == 0xf4 ? 0x8f : high;
    }
    // The size is tested first, so a sequence cut short is not read past its end.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    return length;
}
