// UTF-16, the text of Windows' wide calls and of UTF-16 pages, as UTF-8.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 of UTF-16 code units; a surrogate without its pair becomes U+FFFD, as browsers
// decode it and as Windows' own converter writes it.
std::string Utf8OfUtf16(std::u16string_view units);
