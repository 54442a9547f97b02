// Work on independent pieces side by side, on a small pool of threads, with everything each
// piece prints released in the order a single worker would print it.
#pragma once

#include <cstddef>
#include <functional>

// How many pieces are worked on at once: one for each core the system reports, at least one.
unsigned WorkersForThisMachine();

// The stages of each piece i. `work(i)` runs on any worker, side by side with others; what it
// prints through WriteOut/WriteError is held. On the calling thread the pieces are then taken
// in order, in runs of `mostSettledAtOnce` (fewer only at the end, or up to a piece that threw)
// once the run's work is finished: `settle(first, end)` runs once for the run, then for each
// piece of it its held output is released and `released(i)` is called. Workers go on with the
// next run while a run is settled. `settle` and `released` may be empty.
struct OrderedStages {
    std::function<bool(std::size_t)> work;                // false: the piece failed
    std::function<void(std::size_t, std::size_t)> settle; // first, end
    std::function<bool(std::size_t)> released;            // false: the piece failed after all
    std::size_t mostSettledAtOnce = 1;
    // Not 0: once worked on, a piece holds nothing but its output (no file, no descriptor), so
    // the workers may run further ahead of the printing than MostPiecesHeld while one piece
    // takes long: as long as the output the finished pieces hold stays within these bytes.
    std::size_t mostOutputHeld = 0;
    // Where some pieces hold more than their output until they are settled (a prepared page's
    // files): how many of those finished and not yet settled hold it now. With mostOutputHeld,
    // the workers then go further ahead only while these, with one for each piece being worked
    // on, stay below MostPiecesHeld: no more is held at once than without going further.
    std::function<std::size_t()> holding{};
};

// The most pieces WorkInOrder has begun and not yet released at any one time, with these
// `workers` and runs of `mostSettledAtOnce`: what their work holds until they are settled is
// held for that many at once.
std::size_t MostPiecesHeld(unsigned workers, std::size_t mostSettledAtOnce);

// Runs the stages for each i below `count`, each exactly once, on `workers` threads (on the
// calling thread alone when `workers` is 1, still in runs). An exception from `work` ends the
// run and is thrown again, in order: the pieces before it are settled and released first.
// False when any `work` or `released` was false.
bool WorkInOrder(std::size_t count, unsigned workers, const OrderedStages& stages);
