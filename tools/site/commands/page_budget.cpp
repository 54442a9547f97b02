/*
 * Makes a worker wait while its page's bytes do not fit beside those in work.
 */
#include "site/commands/page_budget.h"

PageBudget::Pass::Pass(PageBudget& budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {
    std::unique_lock<std::mutex> lock(budget_.mutex_);
    budget_.givenBack_.wait(
        lock, [&] { return budget_.inWork_ == 0 || budget_.inWork_ + bytes_ <= budget_.budget_; });
    budget_.inWork_ += bytes_;
}

PageBudget::Pass::~Pass() {
    {
        std::lock_guard<std::mutex> lock(budget_.mutex_);
        budget_.inWork_ -= bytes_;
    }
    // Wakes all waiters, since their sizes differ and a single one woken might still not fit.
    budget_.givenBack_.notify_all();
}

PageBudget& PageBudget::ForTrees() {
    static PageBudget budget(std::size_t{4} << 20);
    return budget;
}
