// Byte scans that tell, without a tree, that a page cannot hold a thing: what they find is
// only "maybe", what they miss is certainly not there. For pages read as UTF-8 or windows-1252,
// whose ASCII bytes are the characters they spell.
#pragma once

#include <string_view>

// Whether some attribute value may be a `mailto:` URL as a browser reads it: the characters
// "mailto:" in any letter case, each written as itself or as a character reference (numeric
// ones can spell any of them, `&colon;` a colon), with ASCII tab, LF and CR (written either
// way) anywhere between them, since URL parsing drops those.
bool MayHoldMailto(std::string_view page);

// Whether a start tag `<NAME` (`name` in lower case) may stand in the page: tag names are
// never written with references, only in any letter case.
bool MayHoldTag(std::string_view page, std::string_view name);
