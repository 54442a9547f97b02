/*
 * Serves gumbo's allocations from chunks and frees whatever is left when the object goes, so a
 * parse broken off by an exception leaks nothing. Small blocks are cut from chunks and reused
 * through lists by size; larger ones are separate and linked to each other. Finished chunks pass
 * to a store of the thread for its next parse. What is taken counts against a budget, and passing
 * it ends the parse with an exception.
 */
#include "site/html/gumbo_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The 8 bytes before each block handed out: its slot count if small, 0 if large. Release has
// nothing else to tell the two apart.
std::uint64_t& HeaderOf(void* pointer) {
    return static_cast<std::uint64_t*>(pointer)[-1];
}

void* Checked(void* memory) {
    if (memory == nullptr)
        throw std::bad_alloc(); // gumbo would write through a null pointer
    return memory;
}

constexpr std::size_t keptChunks = GumboMemory::keptAtMost / GumboMemory::chunkSize;

// The chunks this thread keeps. Trivially destructible, so that a parse released while the
// thread's other objects are being destroyed still finds it, `ended` then true.
struct KeptChunks {
    std::array<void*, keptChunks> chunks;
    std::size_t count;
    bool ended;
};

// One per thread, so chunks are taken and kept without a lock.
thread_local KeptChunks kept{};

struct FreedWithTheThread {
    FreedWithTheThread() = default;
    FreedWithTheThread(const FreedWithTheThread&) = delete;
    FreedWithTheThread& operator=(const FreedWithTheThread&) = delete;
    ~FreedWithTheThread() {
        while (kept.count > 0)
            std::free(kept.chunks[--kept.count]);
        kept.ended = true;
    }
};

void* NewChunk() {
    if (kept.count > 0)
        return kept.chunks[--kept.count];
    return Checked(std::malloc(GumboMemory::chunkSize));
}

void Keep(void* chunk) {
    // Once the thread's cleanup has run nobody would free a kept chunk, so it is freed at once.
    if (kept.ended || kept.count == keptChunks) {
        std::free(chunk);
        return;
    }
    static thread_local FreedWithTheThread freed; // made on the thread's first chunk kept
    (void)freed;
    kept.chunks[kept.count++] = chunk;
}

} // namespace

const char* ParseBudgetPassed::what() const noexcept {
    return "the parser's tree would take the square of the page's size (formatting elements "
           "reopened over and over)";
}

// A page of 1 MiB may take 64 + 32 = 96 MiB; a size whose product would overflow gets SIZE_MAX.
std::size_t GumboMemory::BudgetFor(std::size_t textSize) {
    constexpr std::size_t base = std::size_t(64) << 20;
    constexpr std::size_t perByte = 32;
    return textSize > (SIZE_MAX - base) / perByte ? SIZE_MAX : base + perByte * textSize;
}

void GumboMemory::Take(std::size_t bytes) {
    // `taken_` never exceeds `budget_`, so the subtraction cannot wrap, as `taken_ + bytes` could.
    // Releasing a block gives nothing back: the budget limits the total taken, not what is in use.
    if (bytes > budget_ - taken_)
        throw ParseBudgetPassed();
    taken_ += bytes;
}

std::size_t GumboMemory::KeptOnThisThread() {
    return kept.count * chunkSize;
}

GumboMemory::~GumboMemory() {
    for (void* chunk : chunks_)
        Keep(chunk);
    while (lastLarge_ != nullptr) {
        Large* previous = lastLarge_->previous;
        std::free(lastLarge_);
        lastLarge_ = previous;
    }
}

// The options hold a pointer to this object, which must stay where it is until gumbo's output is
// no longer used.
GumboOptions GumboMemory::Options() {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &GumboMemory::Allocate;
    options.deallocator = &GumboMemory::Release;
    options.userdata = this;
    options.max_errors = 0; // the parse errors themselves are never read
    return options;
}

void* GumboMemory::Allocate(void* self, size_t size) {
    auto* memory = static_cast<GumboMemory*>(self);
    // Rounded up to whole slots; a size of 0 still gets one, which holds the list's link after
    // release.
    const std::size_t slots = size == 0 ? 1 : (size + slot - 1) / slot;
    return slots <= largestSmall ? memory->AllocateSmall(slots) : memory->AllocateLarge(size);
}

// A released block of the same size first; gumbo frees many short-lived buffers while lexing.
void* GumboMemory::AllocateSmall(std::size_t slots) {
    if (void* reused = released_[slots]) {
        // Takes the block off its list: its first bytes hold the next released one. Its header
        // still has the slot count from when it was cut.
        std::memcpy(&released_[slots], reused, sizeof(void*));
        return reused;
    }
    // One slot more than asked for, in front, for the header.
    const std::size_t bytes = (slots + 1) * slot;
    // What is left of the old chunk is given up, and a reused chunk counts against the budget like
    // a new one.
    if (left_ < bytes) {
        Take(chunkSize);
        // Room is made first, so that push_back cannot throw and lose the chunk.
        chunks_.reserve(chunks_.size() + 1);
        next_ = static_cast<char*>(NewChunk());
        chunks_.push_back(next_);
        left_ = chunkSize;
    }
    void* block = next_ + slot;
    next_ += bytes;
    left_ -= bytes;
    HeaderOf(block) = slots;
    return block;
}

void* GumboMemory::AllocateLarge(std::size_t size) {
    Take(size);
    auto* block = static_cast<Large*>(Checked(std::malloc(sizeof(Large) + size)));
    block->previous = lastLarge_;
    block->next = nullptr;
    block->header = 0;
    if (lastLarge_ != nullptr)
        lastLarge_->next = block;
    lastLarge_ = block;
    // The caller's memory starts right after the `Large`, whose `header` HeaderOf then finds.
    return block + 1;
}

void GumboMemory::Release(void* self, void* pointer) {
    if (pointer == nullptr)
        return;
    auto* memory = static_cast<GumboMemory*>(self);
    // At most the number of slot sizes: fits any size_t, 32-bit builds included.
    const auto slots = static_cast<std::size_t>(HeaderOf(pointer));
    if (slots != 0) {
        // The link overwrites the caller's bytes, not the header, which the next release of this
        // block reads again.
        std::memcpy(pointer, &memory->released_[slots], sizeof(void*));
        memory->released_[slots] = pointer;
        return;
    }
    Large* block = static_cast<Large*>(pointer) - 1;
    // Without a next block this one was the last, so the list's end moves back to the one before
    // it.
    if (block->next != nullptr)
        block->next->previous = block->previous;
    else
        memory->lastLarge_ = block->previous;
    if (block->previous != nullptr)
        block->previous->next = block->next;
    std::free(block);
}
