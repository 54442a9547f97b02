// System procedures found at their first use, so that a library that the program needs only
// for an occasional command is not loaded, with everything it loads in turn, at every start.
#pragma once

#include "pure/Exceptions.h"

#include <windows.h>

#include <string>

template <class Function> Function SystemProcedure(const char* library, const char* name) {
    const HMODULE module = LoadLibraryA(library);
    const FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    if (!found)
        throw EOutOfResources(std::string("Cannot find ") + name + " in " + library);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}
