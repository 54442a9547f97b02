#include "messages.h"

#include <cstdio>

namespace {

void Write(const char* before, const std::string& message, const char* after) {
    std::fprintf(stderr, "%smirevox-link: %s%s", before, message.c_str(), after);
}

} // namespace

void Complain(const std::string& message) {
    Write("", message, "\n");
}

void ComplainInPlace(const std::string& message) {
    Write("\r", message, "");
}
