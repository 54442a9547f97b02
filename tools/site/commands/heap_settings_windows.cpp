#include "site/commands/heap_settings.h"

// The Windows heap gives back the big blocks freed (those past its own threshold, about half a
// MiB, are mapped one by one) and has no arena for each thread: nothing to set.
void KeepFreedHeapSmall() {}
