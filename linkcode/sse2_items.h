// The SSE2 path of the link text's items: 16-byte vector instructions take runs of
// characters whole where the processor has them (SSE2), and nothing elsewhere, where the
// generator's plain loops do all the work.
#pragma once

#include "items.h"
#include "linkcode.h"

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
// Adds the growth of the script items of a prefix of `text` to `growth`; returns the
// prefix's length, a whole number of blocks.
std::size_t AddSse2ScriptGrowth(std::string_view text, Growth& growth);

// Writes the script items of a prefix of `text` from `at` on, each with its comma, and
// moves `at` past them; returns the prefix's length. Stops where fewer than two blocks
// are left and, with UTF-8 items, before a byte from 128 up.
std::size_t PutSse2ScriptItems(std::string_view text, ItemUnit unit, char*& at);
#else
inline std::size_t AddSse2ScriptGrowth(std::string_view, Growth&) {
    return 0;
}
inline std::size_t PutSse2ScriptItems(std::string_view, ItemUnit, char*&) {
    return 0;
}
#endif
