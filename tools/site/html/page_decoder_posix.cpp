#include "site/html/page_decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

// A converter's failure: one U+FFFD for the unit at `in`, as browsers decode it.
void Replace(const char*& in, std::size_t& left, std::size_t unit, std::string& text) {
    text += "\xEF\xBF\xBD";
    const std::size_t skipped = std::min(left, unit);
    in += skipped;
    left -= skipped;
}

} // namespace

bool DecodeWithSystem(std::string_view bytes, const Encoding& encoding, std::string& text,
                      std::string& reason) {
    iconv_t converter = iconv_open("UTF-8", encoding.iconvName);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        reason = "this system cannot decode " + std::string(encoding.name);
        return false;
    }
    const std::size_t unit = encoding.name.rfind("UTF-16", 0) == 0 ? 2 : 1;
    text.clear();
    text.reserve(bytes.size() + bytes.size() / 2);
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    std::array<char, 65536> chunk;
    for (;;) {
        char* out = chunk.data();
        std::size_t room = chunk.size();
        const std::size_t done = left > 0
                                     ? iconv(converter, const_cast<char**>(&in), &left, &out, &room)
                                     : iconv(converter, nullptr, nullptr, &out, &room);
        const int error = errno;
        text.append(chunk.data(), static_cast<std::size_t>(out - chunk.data()));
        if (done != static_cast<std::size_t>(-1)) {
            if (left == 0 && out == chunk.data())
                break;
            continue;
        }
        if (error == EILSEQ || error == EINVAL)
            Replace(in, left, error == EINVAL ? left : unit, text);
        else if (error != E2BIG)
            break;
    }
    iconv_close(converter);
    return true;
}
