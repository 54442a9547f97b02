// Names as the tools print them: every finding one line, and no byte of a name acting on a
// terminal, however the name came to hold it.
#pragma once

#include <string>
#include <string_view>

// Whether a backslash is part of a name (doubled) or a path's separator, as on Windows, where no
// name holds one (kept: a Windows path prints with its own separators).
enum class Backslash { Escaped, Kept };

// `text` with a backslash before each escape, so that the bytes can be told back from it:
// `\\` for a backslash (unless kept); `\t`, `\n` and `\r`; `\xHH` for the other C0 controls, DEL
// and each byte that is not part of well-formed UTF-8; `\uHHHH` for the C1 controls (U+0080 to
// U+009F), the bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069),
// the line and paragraph separators (U+2028, U+2029) and a UTF-16 surrogate written as three bytes
// (the form an unpaired one from a Windows name takes). Hex digits are lower case; everything
// else, non-ASCII letters included, stays as it is.
std::string TerminalEscaped(std::string_view text, Backslash backslash = Backslash::Escaped);

// A path as every command prints it: TerminalEscaped, a backslash kept on Windows only.
std::string PrintablePath(std::string_view path);
