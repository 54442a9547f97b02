// Addresses named on the command line, one by one or a whole domain at once (`*@domain`), and
// the test that a value is an address at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether `text` is one e-mail address (as AddressesIn reads them) and nothing else.
bool IsWholeAddress(std::string_view text);

class AddressPatterns {
public:
    // Adds an address, or with `domainsToo` also `*@domain` for every address on that domain
    // (that domain alone, not its sub-domains); false when `pattern` is neither.
    bool Add(std::string_view pattern, bool domainsToo);
    // Whether `address` is one added or on a domain added, ASCII letter case aside.
    bool Matches(std::string_view address) const;
    bool Empty() const { return addresses_.empty() && domains_.empty(); }

private:
    std::vector<std::string> addresses_; // lower case
    std::vector<std::string> domains_;   // lower case
};
