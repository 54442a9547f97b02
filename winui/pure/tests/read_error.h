// The message of the EReadError that a piece of reading raises, so that a table of bad
// descriptions can compare it.
#pragma once

#include "winui/pure/Exceptions.h"

#include <string>

template <class TRead> std::string ReadErrorMessage(TRead&& read) {
    try {
        read();
    } catch (const EReadError& error) {
        return error.Message();
    }
    return "(no EReadError)";
}

// True when `message` names the line and, after it, `offender`.
inline bool NamesLineAndOffender(const std::string& message, int line,
                                 const std::string& offender) {
    const std::string linePrefix = "Line " + std::to_string(line) + ": ";
    return message.compare(0, linePrefix.size(), linePrefix) == 0 &&
           message.find(offender, linePrefix.size()) != std::string::npos;
}
