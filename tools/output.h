// Standard output of every command: bytes out as given, and a write failure kept so that
// the program reports it once, at the end.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The printf dialect the conversions are checked against: MinGW's own (C99, %zu) on Windows,
// which the Windows builds select; the C library's elsewhere.
#ifdef __MINGW_PRINTF_FORMAT
#define MIREVOX_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define MIREVOX_PRINTF_FORMAT printf
#endif

void WriteOut(std::string_view bytes);

// printf to standard output, through WriteOut.
void PrintOut(const char* format, ...) __attribute__((format(MIREVOX_PRINTF_FORMAT, 1, 2)));

// Flushes standard output; the reason of the first failed write, if any.
std::optional<std::string> OutputFailure();
