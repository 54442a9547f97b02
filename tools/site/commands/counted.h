// A number and the noun it counts, in the singular for one: "1 file", "2 files".
#pragma once

#include <cstddef>
#include <string>

inline std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
