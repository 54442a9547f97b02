// The link code: one line of HTML with embedded JavaScript that shows a link whose
// plain target is a decoy address and whose mouse-over rebuilds a mail link to the
// real address. The real address and the link text stand in it only as arrays of
// single characters, so that address harvesters reading the page source miss them.
//
// Pure functions over 8-bit text: one byte is one character, no locale, no state.
#pragma once

#include <string>
#include <string_view>

// The items of a JavaScript array literal holding the characters of `text`, one
// single-quoted string per character, separated by single commas: "ab" gives 'a','b'.
// Each item's string holds exactly its character, so the five characters that would
// otherwise end or bend a single-quoted string are written as escapes:
// ' as \', \ as \\, line feed as \n, carriage return as \r and the zero byte as \x00.
std::string CharArrayItems(std::string_view text);

// The line of link code for three texts as typed. Each is trimmed of the characters
// with codes 0 to 32 at both ends first; the real address and the link text become
// character arrays, the fake address the link's plain target.
std::string BuildLinkCode(std::string_view realAddress, std::string_view fakeAddress,
                          std::string_view linkText);
