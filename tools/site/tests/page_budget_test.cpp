// The pages worked on at once stay within their budget of bytes, and a page bigger than the
// whole budget still goes on, alone.
#include "site/commands/page_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

TEST(PageBudget, APageWaitsWhileThoseInWorkAndItWouldPassTheBudget) {
    PageBudget budget(100);
    std::optional<PageBudget::Pass> first(std::in_place, budget, 60);
    std::atomic<bool> secondIn{false};
    std::thread second([&] {
        const PageBudget::Pass pass(budget, 60);
        secondIn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(secondIn); // 60 + 60 would pass 100
    {
        const PageBudget::Pass small(budget, 40); // 60 + 40 fits
    }
    first.reset();
    second.join();
    EXPECT_TRUE(secondIn);
}

TEST(PageBudget, APageBiggerThanTheBudgetGoesOnAlone) {
    PageBudget budget(100);
    std::optional<PageBudget::Pass> big(std::in_place, budget, 500);
    std::atomic<bool> smallIn{false};
    std::thread small([&] {
        const PageBudget::Pass pass(budget, 1);
        smallIn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(smallIn);
    big.reset();
    small.join();
    EXPECT_TRUE(smallIn);
}

} // namespace
