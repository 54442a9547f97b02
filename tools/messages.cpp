#include "messages.h"

#include "output.h"

namespace {

// Through the one writer of standard error, so that a page worked on beside others reports in
// its turn.
void Write(const char* before, const std::string& message, const char* after) {
    WriteError(std::string(before) + "mirevox-link: " + message + after);
}

} // namespace

void Complain(const std::string& message) {
    Write("", message, "\n");
}

void ComplainInPlace(const std::string& message) {
    Write("\r", message, "");
}
