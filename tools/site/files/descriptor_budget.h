// How many files the site commands may hold open at once, and what they do when there are none
// left: a page waits for a descriptor rather than fail for the want of one.
#pragma once

#include <cstddef>
#include <functional>

// How many more files this process may open: what its limit (RLIMIT_NOFILE) leaves beyond the
// files open now. Windows gives handles without such a limit: there, a number too large to bind.
std::size_t DescriptorsToSpare();

// Where files are descriptors (POSIX; the Windows build has no such table to fill and calls
// neither): calls `open` (a call giving a descriptor, or -1 with errno set) until it gives one or
// fails for another reason than a full table (EMFILE, ENFILE); between tries it waits for other
// threads to release theirs (DescriptorsReleased), for a few seconds at most.
int OpenWhenDescriptorFree(const std::function<int()>& open);

// Tells the threads waiting in OpenWhenDescriptorFree that descriptors were closed.
void DescriptorsReleased();
