// How the C library's allocator keeps the memory the workers free. A worker's big page (its
// bytes, its tree, the text of its document) is freed when the page is done, and the allocator
// decides whether that memory goes back to the system or stays, in that thread's own arena, for
// later allocations; with a worker for each core, what stays is most of the peak.
#pragma once

// Called once, before the workers start: memory freed after a big page goes back to the system
// rather than staying with the thread that freed it.
void KeepFreedHeapSmall();
