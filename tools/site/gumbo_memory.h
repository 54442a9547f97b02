// Memory for one gumbo parse that is released all at once, without walking the tree: gumbo's
// own release recurses once per level of nesting, and a page of a few hundred thousand
// nested tags would overflow the stack.
#pragma once

#include <gumbo.h>

class GumboMemory {
public:
    GumboMemory() = default;
    GumboMemory(const GumboMemory&) = delete;
    GumboMemory& operator=(const GumboMemory&) = delete;
    ~GumboMemory();

    // Options whose allocations this object owns; the parse's output lives as long as it.
    GumboOptions Options();

private:
    struct Block {
        Block* previous;
        Block* next;
    };
    static void* Allocate(void* self, size_t size);
    static void Release(void* self, void* pointer);

    Block* last_ = nullptr;
};
