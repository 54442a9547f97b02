#include "site/commands/ordered_work.h"

#include "output.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Piece {
    bool done = false;
    bool ok = false;
    HeldOutput output;
    std::exception_ptr error;
};

using Run = std::vector<Piece>;

std::size_t LongestRun(const OrderedStages& stages) {
    return std::max<std::size_t>(1, stages.mostSettledAtOnce);
}

Piece WorkOn(const OrderedStages& stages, std::size_t i) {
    Piece piece;
    piece.output.Hold();
    try {
        piece.ok = stages.work(i);
    } catch (...) {
        piece.error = std::current_exception();
    }
    piece.output.Unhold();
    piece.done = true;
    return piece;
}

// Settles the run of pieces from `first` (up to one that threw, which ends it), then releases
// each in order; an exception comes out after the output of the pieces before it.
bool SettleAndRelease(const OrderedStages& stages, std::size_t first, Run& run) {
    const auto thrown =
        std::find_if(run.begin(), run.end(), [](const Piece& piece) { return piece.error; });
    const std::size_t settled = static_cast<std::size_t>(thrown - run.begin());
    if (settled > 0 && stages.settle)
        stages.settle(first, first + settled);
    bool ok = true;
    for (std::size_t k = 0; k < settled; ++k) {
        run[k].output.Release();
        ok = run[k].ok && ok;
        if (stages.released)
            ok = stages.released(first + k) && ok;
    }
    if (thrown != run.end()) {
        thrown->output.Release();
        std::rethrow_exception(thrown->error);
    }
    return ok;
}

// Pieces are taken in order; a worker runs at most this far ahead of the printing, which keeps
// the held output small whatever the number of pages.
constexpr std::size_t aheadPerWorker = 4;

// While a run is settled the workers fill the next one, and beyond it have one piece each to go
// on with: what a piece holds until it is settled (a page's temporary file) then stays within
// two runs and a piece for each worker.
std::size_t PiecesAhead(std::size_t run, unsigned workers) {
    return run > 1 ? run + workers : aheadPerWorker * workers;
}

class Pool {
public:
    Pool(std::size_t count, unsigned workers, const OrderedStages& stages)
        : pieces_(count), stages_(stages), ahead_(PiecesAhead(LongestRun(stages), workers)),
          mostHeld_(MostPiecesHeld(workers, LongestRun(stages))) {
        for (unsigned i = 0; i < workers; ++i)
            threads_.emplace_back([this] { Serve(); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Waits for the run from piece `first` (the longest, or up to the last piece or one that
    // threw) and hands it over; the workers may then run further ahead.
    Run Take(std::size_t first) {
        const std::size_t end = std::min(pieces_.size(), first + LongestRun(stages_));
        std::size_t ready = first; // the pieces before it are finished and did not throw
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] {
            while (ready < end && pieces_[ready].done && !pieces_[ready].error)
                ++ready;
            return ready == end || pieces_[ready].done;
        });
        Run run;
        for (std::size_t i = first; i < std::min(end, ready + 1); ++i) {
            outputHeld_ -= pieces_[i].output.Size();
            run.push_back(std::move(pieces_[i]));
        }
        taken_ = first + run.size();
        lock.unlock();
        changed_.notify_all();
        return run;
    }

private:
    void Serve() {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || MayGoOn(); });
                if (stopped_ || next_ == pieces_.size())
                    return;
                i = next_++;
                ++working_;
            }
            Piece piece = WorkOn(stages_, i);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --working_;
                outputHeld_ += piece.output.Size();
                pieces_[i] = std::move(piece);
            }
            changed_.notify_all();
        }
    }

    // Whether a worker may begin the next piece: within the pieces ahead, or, where pieces hold
    // only their output, within the output that may be held (and, where some hold more, while
    // those and the pieces being worked on stay below the most held within the pieces ahead).
    bool MayGoOn() const {
        if (next_ < taken_ + ahead_)
            return true;
        if (stages_.mostOutputHeld == 0 || outputHeld_ >= stages_.mostOutputHeld)
            return false;
        return !stages_.holding || stages_.holding() + working_ < mostHeld_;
    }

    std::vector<Piece> pieces_;
    const OrderedStages& stages_;
    const std::size_t ahead_;
    const std::size_t mostHeld_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0, taken_ = 0;
    std::size_t working_ = 0;    // pieces begun and not finished
    std::size_t outputHeld_ = 0; // by the pieces finished and not yet taken
    bool stopped_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

std::size_t MostPiecesHeld(unsigned workers, std::size_t mostSettledAtOnce) {
    const std::size_t run = std::max<std::size_t>(1, mostSettledAtOnce);
    // One worker works on a whole run, then settles it; more work beyond the run being settled.
    return workers <= 1 ? run : run + PiecesAhead(run, workers);
}

unsigned WorkersForThisMachine() {
    return std::max(1u, std::thread::hardware_concurrency());
}

bool WorkInOrder(std::size_t count, unsigned workers, const OrderedStages& stages) {
    bool ok = true;
    if (workers <= 1 || count <= 1) {
        for (std::size_t first = 0; first < count;) {
            Run run;
            while (first + run.size() < count && run.size() < LongestRun(stages) &&
                   (run.empty() || !run.back().error))
                run.push_back(WorkOn(stages, first + run.size()));
            ok = SettleAndRelease(stages, first, run) && ok;
            first += run.size();
        }
        return ok;
    }
    Pool pool(count, static_cast<unsigned>(std::min<std::size_t>(workers, count)), stages);
    for (std::size_t first = 0; first < count;) {
        Run run = pool.Take(first);
        ok = SettleAndRelease(stages, first, run) && ok;
        first += run.size();
    }
    return ok;
}
