// Standard output of every command: bytes out as given, and a write failure kept so that
// the program reports it once, at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

void WriteOut(std::string_view bytes);

// printf to standard output, through WriteOut.
// C99 conversions (%zu) everywhere: the Windows builds use MinGW's own printf for them.
void PrintOut(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// Flushes standard output; the reason of the first failed write, if any.
std::optional<std::string> OutputFailure();
