// Standard output of every command: bytes out as given, and a write failure kept so that
// the program reports it once, at the end.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Standard error, through the same path, so that held output keeps both streams in order.
void WriteError(std::string_view bytes);

// What one piece of work wrote to standard output and error while its thread held its
// output: work done side by side is then released in the order a single worker would print.
class HeldOutput {
public:
    // This thread's output goes here from `Hold` until `Unhold`.
    void Hold();
    void Unhold();
    // Writes what was held, in order, from whichever thread releases it.
    void Release();

    void Append(bool error, std::string_view bytes);
    std::size_t Size() const; // bytes held

private:
    std::vector<std::pair<bool, std::string>> parts_; // to standard error?, bytes
};

// Flushes standard output; the reason of the first failed write, if any.
std::optional<std::string> OutputFailure();
