#include "output.h"
#include "site/commands/for_each_page.h"
#include "site/commands/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>; // first, end

// Everything the pieces print, in the order it reaches the two streams, with the released
// calls between: standard output and error are captured as the program's own streams. The runs
// settled are noted apart.
struct PiecesRun {
    std::string printed;
    std::vector<int> calls;
    Runs runs;
    bool settledInTurn = true; // each run after its pieces' work, before any of them is released
    bool ok = false;
};

PiecesRun RunPieces(std::size_t count, unsigned workers, std::size_t mostSettledAtOnce) {
    PiecesRun run;
    std::vector<std::atomic<int>> calls(count), finished(count);
    std::size_t releasedCount = 0;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.ok =
        WorkInOrder(count, workers,
                    {[&](std::size_t i) {
                         ++calls[i];
                         // Later pieces finish first, so that order comes from the pool, not from
                         // the clock.
                         std::this_thread::sleep_for(std::chrono::microseconds((count - i) * 200));
                         WriteOut("out " + std::to_string(i) + "\n");
                         WriteError("err " + std::to_string(i) + "\n");
                         WriteOut("more " + std::to_string(i) + "\n");
                         ++finished[i];
                         return i % 7 != 6;
                     },
                     [&](std::size_t first, std::size_t end) {
                         run.runs.emplace_back(first, end);
                         run.settledInTurn = run.settledInTurn && releasedCount == first;
                         for (std::size_t i = first; i < end; ++i)
                             run.settledInTurn = run.settledInTurn && finished[i] == 1;
                     },
                     [&](std::size_t i) {
                         WriteOut("released " + std::to_string(i) + "\n");
                         run.settledInTurn = run.settledInTurn && !run.runs.empty() &&
                                             i >= run.runs.back().first &&
                                             i < run.runs.back().second;
                         ++releasedCount;
                         return i != 4 || count != 5;
                     },
                     mostSettledAtOnce});
    std::fflush(stdout);
    run.printed =
        testing::internal::GetCapturedStdout() + "|" + testing::internal::GetCapturedStderr();
    for (const std::atomic<int>& times : calls)
        run.calls.push_back(times.load());
    return run;
}

// The runs follow each other from the first piece to the last, none longer than `most`.
bool RunsCoverInOrder(const Runs& runs, std::size_t count, std::size_t most) {
    std::size_t next = 0;
    for (const auto& [first, end] : runs) {
        if (first != next || end <= first || end - first > most)
            return false;
        next = end;
    }
    return next == count;
}

} // namespace

TEST(OrderedWork, ManyWorkersPrintWhatOneWorkerPrintsAndWorkEachPieceOnce) {
    for (const std::size_t most : {1u, 5u})
        for (const std::size_t count : {0u, 1u, 3u, 40u}) {
            const std::string what =
                std::to_string(count) + " pieces, runs of " + std::to_string(most);
            const PiecesRun single = RunPieces(count, 1, most);
            const PiecesRun several = RunPieces(count, 4, most);
            EXPECT_EQ(several.printed, single.printed) << what;
            EXPECT_EQ(several.calls, std::vector<int>(count, 1)) << what;
            EXPECT_EQ(single.calls, std::vector<int>(count, 1)) << what;
            EXPECT_EQ(several.ok, count <= 3) << what;
            EXPECT_EQ(single.ok, several.ok) << what;
            EXPECT_EQ(several.runs, single.runs) << what; // whole runs, whatever the pace
            for (const PiecesRun* run : {&single, &several}) {
                EXPECT_TRUE(RunsCoverInOrder(run->runs, count, most)) << what;
                EXPECT_TRUE(run->settledInTurn) << what;
            }
        }
    // The single run's streams as printed, so that the comparison above compares something.
    EXPECT_EQ(RunPieces(2, 1, 1).printed,
              "out 0\nmore 0\nreleased 0\nout 1\nmore 1\nreleased 1\n|err 0\nerr 1\n");
    // A piece that fails only once released fails the whole.
    EXPECT_FALSE(RunPieces(5, 4, 5).ok);
    EXPECT_EQ(RunPieces(12, 4, 5).runs, (Runs{{0, 5}, {5, 10}, {10, 12}}));
}

// While a run is settled the workers go on with the next, even beyond the few pieces each that
// they may otherwise be ahead.
TEST(OrderedWork, WorkersFillTheNextRunWhileARunIsSettled) {
    constexpr std::size_t count = 30, most = 12;
    std::vector<std::atomic<bool>> finished(count);
    Runs runs;
    bool waited = true;
    WorkInOrder(count, 2,
                {[&](std::size_t i) { return finished[i] = true; },
                 [&](std::size_t first, std::size_t end) {
                     runs.emplace_back(first, end);
                     if (runs.size() > 1)
                         return;
                     const auto deadline =
                         std::chrono::steady_clock::now() + std::chrono::seconds(20);
                     for (std::size_t i = end; i < end + most; ++i)
                         while (!finished[i] && std::chrono::steady_clock::now() < deadline)
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     waited = std::chrono::steady_clock::now() < deadline;
                 },
                 {},
                 most});
    EXPECT_TRUE(waited) << "the workers stood still";
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[1].second - runs[1].first, most);
    EXPECT_TRUE(RunsCoverInOrder(runs, count, most));
}

namespace {

// A piece that takes long: until the pieces from 1 to `last` are finished, a second at most.
void WaitUntilFinished(const std::vector<std::atomic<bool>>& finished, std::size_t last) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (std::size_t k = 1; k <= last; ++k)
        while (!finished[k] && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// Where pieces hold only their output, a piece that takes long holds the others back no more
// than that output allows: they go on far past the pieces ahead otherwise kept, and stop where
// their output fills what may be held.
TEST(OrderedWork, PiecesThatHoldOnlyOutputGoOnPastASlowOneWithinTheOutputHeld) {
    constexpr std::size_t count = 400, line = 50;
    constexpr unsigned workers = 2;
    const auto run = [&](std::size_t mostOutputHeld, std::size_t waitFor) {
        std::vector<std::atomic<bool>> finished(count);
        std::atomic<std::size_t> begun{0};
        std::size_t begunWhileSlow = 0;
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        WorkInOrder(count, workers,
                    {[&](std::size_t i) {
                         ++begun;
                         if (i == 0) {
                             WaitUntilFinished(finished, waitFor);
                             begunWhileSlow = begun;
                         }
                         WriteOut(std::string(line - 1, 'x') + "\n");
                         return finished[i] = true;
                     },
                     {},
                     {},
                     1,
                     mostOutputHeld});
        EXPECT_EQ(testing::internal::GetCapturedStdout().size(), count * line);
        return begunWhileSlow;
    };
    // Far past the pieces held otherwise: 300 pieces' output fits.
    EXPECT_GT(run(1 << 20, 300), 300u);
    // Twenty lines of output may be held, more than the pieces held otherwise: the workers go
    // on that far, then stop and wait.
    const std::size_t held = MostPiecesHeld(workers, 1);
    ASSERT_LT(held, 20u);
    const std::size_t stopped = run(20 * line, count - 1);
    EXPECT_GE(stopped, 20u);
    EXPECT_LE(stopped, 20 + workers + 1);
    // Without that, the pieces ahead stay as many as ever.
    EXPECT_LE(run(0, count - 1), held);
}

// Where only some pieces hold more than their output until they are settled, the others go on
// past a slow piece while few hold; where every piece holds, no more are held at once than
// within the pieces ahead.
TEST(OrderedWork, PiecesThatHoldMoreGoOnPastASlowOneOnlyWhileFewHold) {
    constexpr std::size_t count = 400;
    constexpr unsigned workers = 2;
    const std::size_t most = MostPiecesHeld(workers, 1);
    const auto run = [&](auto holds, std::size_t waitFor, std::size_t& mostHeld) {
        std::vector<std::atomic<bool>> finished(count);
        std::atomic<std::size_t> begun{0}, held{0};
        std::size_t begunWhileSlow = 0;
        mostHeld = 0;
        std::mutex mostMutex;
        WorkInOrder(count, workers,
                    {[&](std::size_t i) {
                         ++begun;
                         if (i == 0) {
                             WaitUntilFinished(finished, waitFor);
                             begunWhileSlow = begun;
                         }
                         if (holds(i)) {
                             const std::size_t now = ++held;
                             std::lock_guard<std::mutex> lock(mostMutex);
                             mostHeld = std::max(mostHeld, now);
                         }
                         return finished[i] = true;
                     },
                     [&](std::size_t first, std::size_t end) {
                         for (std::size_t i = first; i < end; ++i)
                             held -= holds(i) ? 1 : 0;
                     },
                     {},
                     1,
                     std::size_t{1} << 20,
                     [&] { return held.load(); }});
        return begunWhileSlow;
    };
    std::size_t mostHeld = 0;
    EXPECT_GT(run([](std::size_t i) { return i % 100 == 1; }, 300, mostHeld), 300u);
    EXPECT_LE(mostHeld, most);
    EXPECT_LE(run([](std::size_t) { return true; }, count - 1, mostHeld), most);
    EXPECT_LE(mostHeld, most);
}

TEST(OrderedWork, AnExceptionComesOutAfterThePiecesBeforeItAreSettledAndReleased) {
    for (const std::size_t most : {1u, 4u}) {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        std::atomic<int> worked{0};
        Runs runs;
        EXPECT_THROW(
            WorkInOrder(100, 3,
                        {[&](std::size_t i) {
                             ++worked;
                             if (i == 5)
                                 throw std::runtime_error("piece 5");
                             WriteOut(std::to_string(i) + ",");
                             return true;
                         },
                         [&](std::size_t first, std::size_t end) { runs.emplace_back(first, end); },
                         {},
                         most}),
            std::runtime_error);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "0,1,2,3,4,");
        EXPECT_LT(worked.load(), 100); // the run ended rather than going on to the last piece
        EXPECT_TRUE(RunsCoverInOrder(runs, 5, most)) << "runs of " << most;
    }
}

// What the pages of a run hold open stays within what the process may open: fewer workers and
// shorter runs where descriptors are few, what was asked for where they are plenty.
TEST(OrderedWork, PagesAtOnceFitTheDescriptorsToSpare) {
    PageStages stages;
    stages.mostSettledAtOnce = 64;
    stages.descriptorsHeldPerPage = 2;
    stages.descriptorsPerWorker = 2;
    for (const unsigned asked : {1u, 8u, 15u, 64u})
        for (const std::size_t spare : {0u, 5u, 21u, 53u, 245u, 1013u, 100000u}) {
            const PagesAtOnce fit = FitToDescriptors(stages, asked, spare);
            const std::size_t needed =
                2 * MostPiecesHeld(fit.workers, fit.mostSettledAtOnce) + 2 * fit.workers;
            EXPECT_TRUE(needed <= spare || (fit.workers == 1 && fit.mostSettledAtOnce == 1))
                << asked << " workers asked, " << spare << " spare";
            EXPECT_GE(fit.workers, 1u);
            EXPECT_LE(fit.workers, asked);
            EXPECT_GE(fit.mostSettledAtOnce, 1u);
            EXPECT_LE(fit.mostSettledAtOnce, 64u);
            if (spare == 100000u) {
                EXPECT_TRUE(fit.workers == asked && fit.mostSettledAtOnce == 64u) << asked;
            }
        }
    // The tool's usual limit of 1024 leaves every worker of a large machine and whole runs.
    const PagesAtOnce usual = FitToDescriptors(stages, 15, 1013);
    EXPECT_EQ(usual.workers, 15u);
    EXPECT_EQ(usual.mostSettledAtOnce, 64u);
}
