// The application title derived from the executable's path, apart from the system calls
// that convert and lower-case it.
#pragma once

#include <string>
#include <string_view>

// The file name after the last backslash, cut before its first full stop, every character
// after the first lower-cased by `lower`, at most 255 characters. The scans step over the
// second byte of a double-byte character, as `isLeadByte` tells.
std::string TitleFromPath(std::string_view path, bool (*isLeadByte)(char),
                          void (*lower)(std::string& text));
