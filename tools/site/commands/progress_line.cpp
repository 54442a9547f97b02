#include "site/commands/progress_line.h"

#include "messages.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string Counted(std::size_t count, std::size_t total) {
    return std::to_string(count) + " of " + std::to_string(total) + " files";
}

} // namespace

ProgressLine::ProgressLine(std::size_t total, std::size_t threshold)
    : total_(total), shown_(total > threshold), terminal_(::isatty(STDERR_FILENO) == 1) {}

void ProgressLine::Done(std::size_t count) {
    if (!shown_)
        return;
    if (terminal_) {
        if (count % 50 == 0 || count == total_)
            ComplainInPlace(Counted(count, total_));
    } else if (count * 10 >= nextTenth_ * total_) {
        Complain(Counted(count, total_));
        while (count * 10 >= nextTenth_ * total_)
            ++nextTenth_;
    }
}

void ProgressLine::Finish() {
    if (shown_ && terminal_)
        std::fputc('\n', stderr);
}
