#include "site/files/descriptor_budget.h"

#include <cstdint>

std::size_t DescriptorsToSpare() {
    // Handles are only bound by memory; what the C runtime limits (its stdio streams) the site
    // commands do not use for pages.
    return SIZE_MAX;
}
