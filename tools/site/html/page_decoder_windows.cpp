/*
 * Converts page bytes to UTF-8, and UTF-8 back to page bytes, with UTF-16 as the middle step in
 * both directions. Decoding builds the wide string by hand for the two UTF-16 encodings and
 * through a code page looked up by name for the others, then turns it into UTF-8. Encoding is
 * strict where decoding is lenient: it fails rather than write a substitute for a character. Each
 * system conversion runs twice, first to measure and then to fill a buffer of exactly that size.
 */
#include "site/html/page_decoder.h"

#include "text/utf16.h"

#include <windows.h>

#include <utility>

namespace {

// The Windows code page of each encoding the Encoding Standard names and a converter decodes.
const std::pair<std::string_view, UINT> codePages[] = {
    {"IBM866", 866},        {"ISO-8859-2", 28592},  {"ISO-8859-3", 28593},
    {"ISO-8859-4", 28594},  {"ISO-8859-5", 28595},  {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},  {"ISO-8859-8", 28598},  {"ISO-8859-8-I", 38598},
    {"ISO-8859-10", 28600}, {"ISO-8859-13", 28603}, {"ISO-8859-14", 28604},
    {"ISO-8859-15", 28605}, {"ISO-8859-16", 28606}, {"KOI8-R", 20866},
    {"KOI8-U", 21866},      {"macintosh", 10000},   {"windows-874", 874},
    {"windows-1250", 1250}, {"windows-1251", 1251}, {"windows-1253", 1253},
    {"windows-1254", 1254}, {"windows-1255", 1255}, {"windows-1256", 1256},
    {"windows-1257", 1257}, {"windows-1258", 1258}, {"x-mac-cyrillic", 10017},
    {"GBK", 936},           {"gb18030", 54936},     {"Big5", 950},
    {"EUC-JP", 20932},      {"ISO-2022-JP", 50220}, {"Shift_JIS", 932},
    {"EUC-KR", 949},
};

// UTF-16 of either byte order as wide characters; an odd last byte is one U+FFFD.
std::wstring FromUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring wide;
    wide.reserve(bytes.size() / 2 + 1);
    // Testing `i + 1` rather than `size() - 1` keeps empty input from wrapping around, and stops
    // before an unpaired last byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Through unsigned char, since a negative char would spread its sign bits over the other
        // half of the unit.
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Bytes 20 AC in big-endian order and AC 20 in little-endian order both give 0x20AC.
        wide += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    if (bytes.size() % 2 != 0)
        wide += L'\xFFFD';
    return wide;
}

UINT CodePageOf(const Encoding& encoding) {
    for (const auto& [name, page] : codePages)
        if (name == encoding.name)
            return page;
    // Zero means no code page here, but to Windows it is CP_ACP, the system's own page, so callers
    // must test for it before converting.
    return 0;
}

} // namespace

bool DecodeWithSystem(std::string_view bytes, const Encoding& encoding, std::string& text,
                      std::string& reason) {
    std::wstring wide;
    if (encoding.name == "UTF-16LE" || encoding.name == "UTF-16BE") {
        wide = FromUtf16(bytes, encoding.name == "UTF-16BE");
    } else {
        const UINT codePage = CodePageOf(encoding);
        const int size = codePage == 0 || bytes.empty()
                             ? 0
                             : MultiByteToWideChar(codePage, 0, bytes.data(),
                                                   static_cast<int>(bytes.size()), nullptr, 0);
        // Size 0 is also what empty input gives, and that decodes to empty text without an error,
        // even where no page is known.
        if (size == 0 && !bytes.empty()) {
            reason = "this system cannot decode " + std::string(encoding.name);
            return false;
        }
        wide.resize(static_cast<std::size_t>(size));
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                            size);
    }
    // A lone surrogate becomes U+FFFD here, as browsers decode it.
    text = Utf8OfUtf16({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
    return true;
}

bool EncodeWithSystem(std::string_view text, const Encoding& encoding, std::string& bytes) {
    const UINT codePage = CodePageOf(encoding);
    bytes.clear();
    // Empty text still fails for an encoding without a code page, the UTF-16 ones included.
    if (codePage == 0 || text.empty())
        return codePage != 0;
    // The flag makes ill-formed UTF-8 fail here instead of turning into U+FFFD.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring units(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), units.data(),
                        length);
    const wchar_t* wide = units.data();
    // gb18030 holds every character, and its code page takes neither flags nor the question.
    const bool asks = codePage != 54936;
    BOOL defaulted = FALSE;
    // Without this flag Windows may pick a lookalike character and not report it as a default.
    const DWORD flags = asks ? WC_NO_BEST_FIT_CHARS : 0;
    const int size = WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, nullptr,
                                         asks ? &defaulted : nullptr);
    if (size <= 0 || defaulted)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(codePage, flags, wide, length, bytes.data(), size, nullptr,
                        asks ? &defaulted : nullptr);
    return !defaulted;
}
