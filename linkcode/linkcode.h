// The link code: one line of HTML with embedded JavaScript that shows a link whose
// plain target is a decoy address and whose mouse-over rebuilds a mail link to the
// real address. The real address and the link text stand in it only as arrays of
// single characters, so that address harvesters reading the page source miss them.
//
// Pure functions, no locale, no state. By default one byte is one character (the 8-bit
// text of the window); UTF-8 text can keep each of its characters whole in one item.
#pragma once

#include <string>
#include <string_view>

// The items of a JavaScript array literal holding the characters of `text`, one
// single-quoted string per character, separated by single commas: "ab" gives 'a','b'.
// Each item's string holds exactly its character, so the five characters that would
// otherwise end or bend a single-quoted string are written as escapes:
// ' as \', \ as \\, line feed as \n, carriage return as \r and the zero byte as \x00.
// How a text's characters become array items. With ItemUnit::Utf8Character each well-formed UTF-8
// sequence is one item ('é'); a byte that does not start one is an item of its own, as with
// ItemUnit::Byte. ItemUnit::AsciiEscapes takes UTF-8 text and writes the line in ASCII alone,
// which means the same in every encoding whose ASCII bytes are ASCII: each character beyond
// ASCII is one item written as script escapes ('\u00E9', a surrogate pair beyond U+FFFF), and
// as a numeric character reference in the decoy (&#233;). It throws std::invalid_argument for
// text that is not UTF-8.
enum class ItemUnit { Byte, Utf8Character, AsciiEscapes };

std::string CharArrayItems(std::string_view text, ItemUnit unit = ItemUnit::Byte);

// The line of link code for three texts as typed. Each is trimmed of the characters
// with codes 0 to 32 at both ends first; the real address and the link text become
// character arrays of `unit`, the fake address the link's plain target.
std::string BuildLinkCode(std::string_view realAddress, std::string_view fakeAddress,
                          std::string_view linkText, ItemUnit unit = ItemUnit::Byte);

// The classic line's way of showing `text` (UTF-8, an address in a page's text) without writing
// it: a script that writes its characters where it stands, as the classic line writes its link
// text, `&` and `<` as their references, so the page reads as written once the script ran.
std::string BuildTextCode(std::string_view text);
