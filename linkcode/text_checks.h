// Checks and trimming shared by the generators that take UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Throws std::invalid_argument ("the WHAT is not valid UTF-8 (byte N)") for ill-formed text.
void RequireUtf8(std::string_view text, std::string_view what);

// The text without the characters with codes 0 to 32 at both ends, as the link code trims
// every text it is given.
std::string_view TrimmedText(std::string_view text);

// Where `part` first stands in `text` at or after `from`, ASCII letters compared without
// regard to case (as mail domains, and most mail systems' local parts, compare); npos where
// it does not. An empty part stands at `from`.
std::size_t FindIgnoringCase(std::string_view text, std::string_view part, std::size_t from = 0);

// The scheme a browser reads at the start of `target` as a link's URL, in lower case, as the
// URL standard's parser reads it: after trimming the characters with codes 0 to 32 and
// leaving out every tab and line break; empty where it reads none (a relative reference).
std::string LinkScheme(std::string_view target);

// Throws std::invalid_argument with a one-line message naming the WHAT for a decoy that a
// browser would follow anywhere but to a mail program: a scheme other than mailto:
// (javascript:, data:, http: ...), or, without a scheme, a reference that a page's http: or
// https: address resolves to another host (//host/x, \\host\x, /\host, as the URL parser
// reads them). A decoy is followed by every visitor whose browser has not run the link's
// script.
void RequireHarmlessDecoy(std::string_view decoy, std::string_view what);
