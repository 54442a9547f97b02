#include "site/commands/page_budget.h"

#include "site/commands/heap_settings.h"

PageBudget::Pass::Pass(PageBudget& budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {
    std::unique_lock<std::mutex> lock(budget_.mutex_);
    budget_.givenBack_.wait(
        lock, [&] { return budget_.inWork_ == 0 || budget_.inWork_ + bytes_ <= budget_.budget_; });
    budget_.inWork_ += bytes_;
}

PageBudget::Pass::~Pass() {
    // A big page's tree, freed, leaves holes in its thread's heap that no later page of that
    // thread may fill soon.
    if (bytes_ >= (std::size_t{256} << 10))
        GiveBackFreedHeap();
    {
        std::lock_guard<std::mutex> lock(budget_.mutex_);
        budget_.inWork_ -= bytes_;
    }
    budget_.givenBack_.notify_all();
}

PageBudget& PageBudget::ForTrees() {
    static PageBudget budget(std::size_t{4} << 20);
    return budget;
}
