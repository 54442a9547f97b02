/*
 * Runs numbered pieces of work on a pool of threads while the calling thread collects them in
 * order. A worker takes the next index, runs it with its output held and stores the finished Piece
 * in its slot; WorkInOrder takes the slots from 0 upward, releases their output and passes on the
 * first exception in that order. One mutex guards slots and counters, and one condition variable
 * wakes both the workers and the collector.
 */
#include "ordered_work.h"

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

// Pieces are taken in order; a worker runs at most this far ahead of the printing, which keeps
// the held output small whatever the number of pages.
constexpr std::size_t aheadPerWorker = 4;

class Pool {
public:
    Pool(std::size_t count, unsigned workers, const std::function<bool(std::size_t)>& work)
        : pieces_(count), work_(work), ahead_(aheadPerWorker * workers) {
        for (unsigned i = 0; i < workers; ++i)
            threads_.emplace_back([this] { Work(); });
    }
    // Also reached early, when WorkInOrder throws a piece's exception again: workers finish the
    // piece in hand and start no other.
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

    // Waits for piece `i` and hands it over; the workers may then run one further ahead.
    Piece Take(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return pieces_[i].done; });
        Piece piece = std::move(pieces_[i]);
        taken_ = i + 1;
        lock.unlock();
        changed_.notify_all();
        return piece;
    }

private:
    void Work() {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // With 3 workers `ahead_` is 12, so once 5 pieces are taken, indexes up to 16 may
                // start.
                changed_.wait(lock, [&] { return stopped_ || next_ < taken_ + ahead_; });
                if (stopped_ || next_ == pieces_.size())
                    return;
                i = next_++;
            }
            Piece piece;
            piece.output.Hold();
            try {
                piece.ok = work_(i);
            } catch (...) {
                // An exception that left the thread's function would end the program, so it
                // travels in the piece to the calling thread.
                piece.error = std::current_exception();
            }
            piece.output.Unhold();
            piece.done = true;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                pieces_[i] = std::move(piece);
            }
            changed_.notify_all();
        }
    }

    std::vector<Piece> pieces_;
    // A reference, so the function must outlive the pool.
    const std::function<bool(std::size_t)>& work_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0, taken_ = 0;
    bool stopped_ = false;
    // Declared last, so that the other members exist before the first worker runs.
    std::vector<std::thread> threads_;
};

} // namespace

unsigned WorkersForThisMachine() {
    // The library may report 0 when it cannot tell the number of cores.
    return std::max(1u, std::thread::hardware_concurrency());
}

bool WorkInOrder(std::size_t count, unsigned workers, const std::function<bool(std::size_t)>& work,
                 const std::function<void(std::size_t)>& released) {
    bool ok = true;
    if (workers <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            // `work(i)` stands first so that it still runs after an earlier piece was false.
            ok = work(i) && ok;
            released(i);
        }
        return ok;
    }
    Pool pool(count, static_cast<unsigned>(std::min<std::size_t>(workers, count)), work);
    for (std::size_t i = 0; i < count; ++i) {
        Piece piece = pool.Take(i);
        // Released before the exception is looked at, so that what a failing piece printed is
        // still shown.
        piece.output.Release();
        if (piece.error)
            std::rethrow_exception(piece.error);
        ok = piece.ok && ok;
        released(i);
    }
    return ok;
}
