#include "site/commands/heap_settings.h"

#include <cstdlib> // names the C library: __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedHeapSmall() {
#if defined(__GLIBC__)
    // glibc raises its mmap threshold to the size of each big block freed (up to 32 MiB), and
    // its trim threshold to twice that, so after the first big page every thread's arena
    // keeps tens of MiB it never uses again. A threshold set by hand stays where it is, and so
    // does the trim threshold (128 KiB): the arenas give their free top back. At 4 MiB only the
    // biggest pages are mapped on their own; the trees' 1 MiB chunks stay in the arenas, where
    // they are mapped in already (below it, each chunk would be mapped and faulted in anew).
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

void GiveBackFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0); // every arena's free pages, not only the free top of the heap
#endif
}
