/*
 * Turns UTF-16 into UTF-8 in one pass, joining a lead and the trail right after it into one code
 * point and writing U+FFFD for a surrogate without its partner.
 */
#include "utf16.h"

#include "utf8.h"

namespace {

bool IsLead(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsTrail(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string Utf8OfUtf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (IsLead(unit) && i + 1 < units.size() && IsTrail(units[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                           (static_cast<std::uint32_t>(units[i + 1]) - 0xDC00),
                       out);
            ++i;
        } else if (IsLead(unit) || IsTrail(unit)) {
            AppendUtf8(0xFFFD, out);
        } else {
            AppendUtf8(unit, out);
        }
    }
    return out;
}
