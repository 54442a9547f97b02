// Decoding a page's bytes with the system's converters: iconv (glibc) natively, the code pages
// of MultiByteToWideChar on Windows.
#pragma once

#include "site/html/page_charset.h"

#include <string>
#include <string_view>

// `bytes` in `encoding` as UTF-8 in `text`, each ill-formed sequence as U+FFFD; false with
// `reason` when the system has no converter for it.
bool DecodeWithSystem(std::string_view bytes, const Encoding& encoding, std::string& text,
                      std::string& reason);

// UTF-8 `text` as the bytes of `encoding` in `bytes`; false where a character has none there.
bool EncodeWithSystem(std::string_view text, const Encoding& encoding, std::string& bytes);
