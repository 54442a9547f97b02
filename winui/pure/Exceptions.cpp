#include "Exceptions.h"

#include <utility>

// Kept out of line so that the return address is the code that raised the failure: the
// derived classes inherit this constructor and are inlined into the raiser.
__attribute__((noinline)) Exception::Exception(std::string message, unsigned long systemError)
    : message_(std::move(message)), raiseAddress_(__builtin_return_address(0)),
      systemError_(systemError) {}
