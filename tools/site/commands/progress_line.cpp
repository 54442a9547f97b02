/*
 * Prints the count of finished files over itself on standard error, and ends that line when the
 * run is over.
 */
#include "site/commands/progress_line.h"

#include "messages.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string Progress(std::size_t count, std::size_t total) {
    return std::to_string(count) + " of " + std::to_string(total) + " files";
}

} // namespace

ProgressLine::ProgressLine(std::size_t total, std::size_t threshold)
    : total_(total), shown_(total > threshold && ::isatty(STDERR_FILENO) == 1) {}

void ProgressLine::Done(std::size_t count) {
    // With 320 files this prints at 50, 100 and so on to 300, then at 320.
    if (shown_ && (count % 50 == 0 || count == total_))
        ComplainInPlace(Progress(count, total_));
}

void ProgressLine::Finish() {
    if (shown_)
        std::fputc('\n', stderr);
}
