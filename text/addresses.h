// What counts as an e-mail address in a text: the one rule that the site commands' finders
// read pages with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct AddressAt {
    std::size_t offset = 0;
    std::string address;
};

// Every e-mail address in UTF-8 `text` as harvesters match them: local parts of letters of any
// script, digits, dots, underscores, plus signs, hyphens and the punctuation RFC 5322 allows
// inside (`o'brien`, `a&b`, `x"y`); a domain of at least two labels of letters, digits and
// hyphens, ending in a top-level name of ASCII letters that is not a file name extension
// (`logo@2x.png`), its punycode form or letters of another script (`xn--p1ai`, Cyrillic `.rf`);
// punctuation around it, Unicode's included, is not part of it.
std::vector<AddressAt> AddressesIn(std::string_view text);
