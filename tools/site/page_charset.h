// What character set a page's bytes are in, as a browser decides it for a local file: a
// byte-order mark first, then a `<meta>` declaration, else UTF-8. And the windows-1252 view
// of 8-bit pages that lets an HTML parser built for UTF-8 read them, with the way back to
// the original bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class PageCharset { Utf8, Windows1252, Unsupported };

// The character set a label from a `<meta>` declaration names. The labels browsers read as
// windows-1252 (`iso-8859-1`, `latin1`, `us-ascii`, ...) are that; an unknown or multi-byte
// one other than UTF-8 is Unsupported.
PageCharset CharsetOfLabel(std::string_view label);

// The label inside a `content` attribute such as "text/html; charset=windows-1252"; empty when
// it names none.
std::string_view CharsetInContentType(std::string_view content);

// The length of a byte-order mark at the start of `bytes` (0 without one); `charset` is set
// to what the mark says.
std::size_t ByteOrderMark(std::string_view bytes, PageCharset& charset);

// The UTF-8 text of windows-1252 bytes, with for each byte of it the offset of the original
// byte it came from (one entry more, for the end).
struct Utf8View {
    std::string text;
    std::vector<std::size_t> originalOffset;
};
Utf8View Windows1252AsUtf8(std::string_view bytes);

// The windows-1252 bytes of UTF-8 text; false when a character has no such byte.
bool Utf8AsWindows1252(std::string_view utf8, std::string& bytes);
