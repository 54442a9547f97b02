// The progress line on standard error for long runs, rewritten in place; only on a terminal, so
// that logs hold none.
#pragma once

#include <cstddef>

class ProgressLine {
public:
    // Shows nothing unless there are more than `threshold` files.
    explicit ProgressLine(std::size_t total, std::size_t threshold = 300);
    void Done(std::size_t count);
    void Finish();

private:
    std::size_t total_;
    bool shown_;
};
