#include "ordered_work.h"
#include "output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Everything the pieces print, in the order it reaches the two streams, with the released
// calls between: standard output and error are captured as the program's own streams.
struct PiecesRun {
    std::string printed;
    std::vector<int> calls;
    bool ok = false;
};

PiecesRun RunPieces(std::size_t count, unsigned workers) {
    PiecesRun run;
    std::vector<std::atomic<int>> calls(count);
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.ok = WorkInOrder(
        count, workers,
        [&](std::size_t i) {
            ++calls[i];
            // Later pieces finish first, so that order comes from the pool, not from the clock.
            std::this_thread::sleep_for(std::chrono::microseconds((count - i) * 200));
            WriteOut("out " + std::to_string(i) + "\n");
            WriteError("err " + std::to_string(i) + "\n");
            WriteOut("more " + std::to_string(i) + "\n");
            return i % 7 != 3;
        },
        [&](std::size_t i) { WriteOut("released " + std::to_string(i) + "\n"); });
    std::fflush(stdout);
    run.printed =
        testing::internal::GetCapturedStdout() + "|" + testing::internal::GetCapturedStderr();
    for (const std::atomic<int>& times : calls)
        run.calls.push_back(times.load());
    return run;
}

} // namespace

TEST(OrderedWork, ManyWorkersPrintWhatOneWorkerPrintsAndWorkEachPieceOnce) {
    for (const std::size_t count : {0u, 1u, 3u, 40u}) {
        const PiecesRun single = RunPieces(count, 1);
        const PiecesRun several = RunPieces(count, 4);
        EXPECT_EQ(several.printed, single.printed) << count << " pieces";
        EXPECT_EQ(several.calls, std::vector<int>(count, 1));
        EXPECT_EQ(single.calls, std::vector<int>(count, 1));
        EXPECT_EQ(several.ok, count <= 3) << count << " pieces";
        EXPECT_EQ(single.ok, several.ok);
    }
    // The single run's streams as printed, so that the comparison above compares something.
    EXPECT_EQ(RunPieces(2, 1).printed,
              "out 0\nmore 0\nreleased 0\nout 1\nmore 1\nreleased 1\n|err 0\nerr 1\n");
}

TEST(OrderedWork, AnExceptionComesOutAfterTheOutputBeforeIt) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    std::atomic<int> worked{0};
    EXPECT_THROW(WorkInOrder(
                     100, 3,
                     [&](std::size_t i) {
                         ++worked;
                         if (i == 5)
                             throw std::runtime_error("piece 5");
                         WriteOut(std::to_string(i) + ",");
                         return true;
                     },
                     [](std::size_t) {}),
                 std::runtime_error);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0,1,2,3,4,");
    EXPECT_LT(worked.load(), 100); // the run ended rather than going on to the last piece
}
