#include "site/files/temporary_names.h"

bool IsTemporaryName(std::string_view name) {
    if (name.size() != temporaryPrefix.size() + temporaryLetters ||
        name.substr(0, temporaryPrefix.size()) != temporaryPrefix)
        return false;
    return name.substr(temporaryPrefix.size()).find_first_not_of(temporaryAlphabet) ==
           std::string_view::npos;
}
