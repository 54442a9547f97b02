// URLs as a browser's URL parser reads and writes them back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// How much of what the parser percent-encodes is written so.
enum class UrlEncoding {
    // Everything, as the parser writes the URL back.
    Whole,
    // Only what would be trimmed from the end of a URL: C0 controls and blanks. Every other
    // character stays as given, for the browser to encode itself when it reads the text; a
    // target that a script builds one character at a time, each step read as a whole URL,
    // then ends at the URL the whole text gives.
    Trimmed,
};

// What the URL parser writes back for a URL of a scheme that is not special (mailto:, not
// http:), given what follows the scheme's colon, as the page's decoder gives it (UTF-8): every
// tab and line break left out, C0 controls and blanks at the end trimmed (the end of the URL),
// then an opaque path, query and fragment percent-encoded as the parser encodes each: in all
// three C0 controls and every byte above 0x7E as %XX (so a character as its UTF-8); in the
// query also a blank, ", < and >, in the fragment those and `. A % stays as it is. Nothing
// where the rest begins with /, which the parser reads as a path of segments, not opaque.
std::optional<std::string> SerialisedOpaqueUrl(std::string_view afterScheme, UrlEncoding encoding);

// The opaque path of a rest as SerialisedOpaqueUrl writes it: up to its query or fragment.
std::string_view OpaquePath(std::string_view serialised);

// %XX sequences decoded; anything else, a stray % included, as it is.
std::string PercentDecode(std::string_view text);
