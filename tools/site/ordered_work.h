// Work on independent pieces side by side, on a small pool of threads, with everything each
// piece prints released in the order a single worker would print it.
#pragma once

#include <cstddef>
#include <functional>

// How many pieces are worked on at once: one for each core the system reports, at least one.
unsigned WorkersForThisMachine();

// Calls `work(i)` for each i below `count`, each exactly once, on `workers` threads (on the
// calling thread alone when `workers` is 1). What `work` prints through WriteOut/WriteError is
// held and released in the order of i, and `released(i)` is then called on the calling
// thread. An exception from `work` ends the run and is thrown again, in order. False when any
// `work` was false.
bool WorkInOrder(std::size_t count, unsigned workers, const std::function<bool(std::size_t)>& work,
                 const std::function<void(std::size_t)>& released);
