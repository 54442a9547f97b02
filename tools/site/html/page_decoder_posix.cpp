#include "site/html/page_decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

// Runs the converter from `from` to `to` over `bytes` into `text`, and at last over no input,
// where a converter writes what it held back for a character still to come. At an ill-formed
// or cut-short unit `failed` is called with the input left and its error; false from it stops
// the run, which then fails.
template <typename Failed>
bool Convert(const char* to, const char* from, std::string_view bytes, std::string& text,
             Failed failed) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    text.clear();
    text.reserve(bytes.size() + bytes.size() / 2);
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    std::array<char, 65536> chunk;
    bool converted = true;
    for (;;) {
        char* out = chunk.data();
        std::size_t room = chunk.size();
        const bool flushing = left == 0;
        const std::size_t done =
            flushing ? iconv(converter, nullptr, nullptr, &out, &room)
                     : iconv(converter, const_cast<char**>(&in), &left, &out, &room);
        const int error = errno;
        text.append(chunk.data(), static_cast<std::size_t>(out - chunk.data()));
        if (done != static_cast<std::size_t>(-1)) {
            if (flushing && out == chunk.data())
                break;
            continue;
        }
        if (error == E2BIG)
            continue;
        if ((error != EILSEQ && error != EINVAL) || !failed(in, left, error)) {
            converted = false;
            break;
        }
    }
    iconv_close(converter);
    return converted;
}

} // namespace

bool DecodeWithSystem(std::string_view bytes, const Encoding& encoding, std::string& text,
                      std::string& reason) {
    const std::size_t unit = encoding.name.rfind("UTF-16", 0) == 0 ? 2 : 1;
    // A converter's failure: one U+FFFD for the unit at `in`, as browsers decode it.
    const auto replace = [&](const char*& in, std::size_t& left, int error) {
        text += "\xEF\xBF\xBD";
        const std::size_t skipped = std::min(left, error == EINVAL ? left : unit);
        in += skipped;
        left -= skipped;
        return true;
    };
    if (Convert("UTF-8", encoding.iconvName, bytes, text, replace))
        return true;
    reason = "this system cannot decode " + std::string(encoding.name);
    return false;
}

bool EncodeWithSystem(std::string_view text, const Encoding& encoding, std::string& bytes) {
    return Convert(encoding.iconvName, "UTF-8", text, bytes,
                   [](const char*&, std::size_t&, int) { return false; });
}
