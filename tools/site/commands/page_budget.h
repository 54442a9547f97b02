// The bytes of pages that the workers read into trees at once. A tree takes 10 to 15 bytes for
// each byte of markup, so a few big pages read side by side would take more memory than the
// rest of the site together: a page waits while those in work and it would pass the budget.
// One page alone always goes on, however big, so no page waits for ever.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

class PageBudget {
public:
    explicit PageBudget(std::size_t bytes) : budget_(bytes) {}
    PageBudget(const PageBudget&) = delete;
    PageBudget& operator=(const PageBudget&) = delete;

    // Held while a page of `bytes` is worked on; given back when it ends.
    class Pass {
    public:
        Pass(PageBudget& budget, std::size_t bytes);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        PageBudget& budget_;
        std::size_t bytes_;
    };

    // The budget the site commands share: room for the trees of about 4 MiB of pages.
    static PageBudget& ForTrees();

private:
    const std::size_t budget_;
    std::mutex mutex_;
    std::condition_variable givenBack_;
    std::size_t inWork_ = 0;
};
