/*
 * Reports progress on stderr when there are more files than the threshold: one line redrawn in
 * place on a terminal, else a line as tenths are passed.
 */
#include "progress_line.h"

#include <cstdio>
#include <unistd.h>

ProgressLine::ProgressLine(std::size_t total, std::size_t threshold)
    : total_(total), shown_(total > threshold), terminal_(::isatty(STDERR_FILENO) == 1) {}

void ProgressLine::Done(std::size_t count) {
    if (!shown_)
        return;
    if (terminal_) {
        if (count % 50 == 0 || count == total_)
            std::fprintf(stderr, "\rmirevox-link: %zu of %zu files", count, total_);
    } else if (count * 10 >= nextTenth_ * total_) {
        std::fprintf(stderr, "mirevox-link: %zu of %zu files\n", count, total_);
        // Skips tenths already passed: with a total of 5, count 1 moves `nextTenth_` from 1 to 3.
        // A total of 0 would never end this loop, but is never shown.
        while (count * 10 >= nextTenth_ * total_)
            ++nextTenth_;
    }
}

void ProgressLine::Finish() {
    if (shown_ && terminal_)
        std::fputc('\n', stderr);
}
