// The names the site commands give the temporary files a page is written to before it takes the
// page's place: what a run finds of them was left by one that had no chance to remove it.
#pragma once

#include <cstddef>
#include <string_view>

// ".mirevox-" and six letters or digits.
constexpr std::string_view temporaryPrefix = ".mirevox-";
constexpr std::size_t temporaryLetters = 6;
constexpr std::string_view temporaryAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A name, without its folder, exactly as such a file is named.
bool IsTemporaryName(std::string_view name);
