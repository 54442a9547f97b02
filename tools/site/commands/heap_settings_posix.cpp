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
    // does the trim threshold (128 KiB). At 1 MiB the parser's chunks (1 MiB each, one kept by
    // each thread for its next page) are mapped on their own: a big page's tree goes back to
    // the system when the page is done, where in an arena it would leave holes that thread's
    // later pages seldom fill.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
