// What a page's owner relies on besides its bytes: owner, group, extended attributes (ACLs are
// stored as such) and mode, given to the file that replaces the page.
#pragma once

#include <string>
#include <sys/stat.h>

// Gives `copy` the owner and group `original` had when read (`asRead`), the extended attributes
// `original` has (and no other), then its mode. False with `reason` at the first one that
// cannot be given; the caller then must not put `copy` in the page's place.
bool CopyPageAttributes(int original, const struct stat& asRead, int copy, std::string& reason);
