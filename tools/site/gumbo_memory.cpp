#include "gumbo_memory.h"

#include <cstdlib>
#include <new>

GumboMemory::~GumboMemory() {
    while (last_ != nullptr) {
        Block* previous = last_->previous;
        std::free(last_);
        last_ = previous;
    }
}

GumboOptions GumboMemory::Options() {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &GumboMemory::Allocate;
    options.deallocator = &GumboMemory::Release;
    options.userdata = this;
    options.max_errors = 0; // the parse errors themselves are never read
    return options;
}

// Each allocation carries a link in a list of all live ones (16 bytes, keeping the alignment
// malloc gives), so that the destructor frees whatever the parse left.
void* GumboMemory::Allocate(void* self, size_t size) {
    auto* memory = static_cast<GumboMemory*>(self);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (block == nullptr)
        throw std::bad_alloc(); // gumbo would write through a null pointer
    block->previous = memory->last_;
    block->next = nullptr;
    if (memory->last_ != nullptr)
        memory->last_->next = block;
    memory->last_ = block;
    return block + 1;
}

void GumboMemory::Release(void* self, void* pointer) {
    if (pointer == nullptr)
        return;
    auto* memory = static_cast<GumboMemory*>(self);
    Block* block = static_cast<Block*>(pointer) - 1;
    if (block->next != nullptr)
        block->next->previous = block->previous;
    else
        memory->last_ = block->previous;
    if (block->previous != nullptr)
        block->previous->next = block->next;
    std::free(block);
}
