// Memory for one gumbo parse that is released all at once, without walking the tree: gumbo's
// own release recurses once per level of nesting, and a page of a few hundred thousand
// nested tags would overflow the stack. The parse makes millions of small allocations (nodes,
// names, short texts), so they are carved from large chunks with one 8-byte header each,
// instead of costing a malloc chunk and a list link apiece: on a page dense in markup the tree
// is many times the page's size, and those overheads were a third of it.
//
// A released parse's first chunks stay with the thread that releases it, for its next parse:
// their pages are mapped already, where fresh chunks fault every page in again (the allocator
// gives a thread's freed memory back to the system, page by page). No lock is needed, and a
// tree released on another thread than the one that built it only leaves its chunks there. A
// thread keeps at most `keptAtMost` bytes, which it frees when it ends: one chunk, all a page as
// most are needs, for with a worker for each core what each keeps adds up (four chunks each
// were a quarter of check's peak with 15 workers), and a bigger parse's other chunks come back
// from the allocator's free memory as often as not.
#pragma once

#include <gumbo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

// Thrown by an allocation that would take a parse past its budget (GumboMemory::BudgetFor):
// the parse is abandoned, its memory going with its GumboMemory, and the page is reported.
// gumbo then unwinds without cleaning anything up, which it needs none of: every byte it holds
// is this object's.
class ParseBudgetPassed : public std::exception {
public:
    const char* what() const noexcept override;
};

class GumboMemory {
public:
    static constexpr std::size_t chunkSize = std::size_t(1) << 20;
    static constexpr std::size_t keptAtMost = chunkSize;

    // The most a parse of `textSize` bytes may take: ample for any page as authors write it
    // (gumbo's tree takes 10 to 15 bytes per byte of the densest markup), while the tree
    // builder's own blow-ups (formatting elements reopened in every paragraph, thousands deep)
    // take the square of the page's size.
    static std::size_t BudgetFor(std::size_t textSize);

    explicit GumboMemory(std::size_t budget = SIZE_MAX) : budget_(budget) {}
    GumboMemory(const GumboMemory&) = delete;
    GumboMemory& operator=(const GumboMemory&) = delete;
    ~GumboMemory();

    // Options whose allocations this object owns; the parse's output lives as long as it.
    GumboOptions Options();

    // The bytes of chunks the calling thread keeps for its next parses.
    static std::size_t KeptOnThisThread();

private:
    static constexpr std::size_t slot = 8;           // gumbo stores nothing wider
    static constexpr std::size_t largestSmall = 512; // in slots: 4 KiB

    // A block too large for a chunk, from malloc, linked so that the destructor frees it. Its
    // last word stands where a small block keeps its size, and is 0.
    struct Large {
        Large* previous;
        Large* next;
        std::uint64_t header;
    };

    static void* Allocate(void* self, size_t size);
    static void Release(void* self, void* pointer);
    void* AllocateSmall(std::size_t slots);
    void* AllocateLarge(std::size_t size);
    // Counts `bytes` more against the budget; throws ParseBudgetPassed past it.
    void Take(std::size_t bytes);

    std::vector<void*> chunks_;
    char* next_ = nullptr; // the free rest of the last chunk
    std::size_t left_ = 0;
    // Released small blocks by their size in slots, each holding the next in its first word.
    std::array<void*, largestSmall + 1> released_{};
    Large* lastLarge_ = nullptr;
    std::size_t budget_;
    std::size_t taken_ = 0; // chunks and large blocks
};
