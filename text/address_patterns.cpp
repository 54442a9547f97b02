/*
 * Keeps accepted patterns in lower case, addresses apart from domains; Matches lowers its argument
 * the same way, then looks for an exact entry in either list.
 */
#include "text/address_patterns.h"

#include "text/addresses.h"
#include "text/ascii.h"

#include <algorithm>

bool IsWholeAddress(std::string_view text) {
    const std::vector<AddressAt> found = AddressesIn(text);
    return found.size() == 1 && found[0].offset == 0 && found[0].address == text;
}

bool AddressPatterns::Add(std::string_view pattern, bool domainsToo) {
    if (domainsToo && pattern.substr(0, 2) == "*@") {
        // The domain is one when some local part makes an address of it.
        if (!IsWholeAddress("x" + std::string(pattern.substr(1))))
            return false;
        // `*@X.org` is stored as `x.org`, without the `@`, to equal what Matches cuts from an
        // address.
        domains_.push_back(Lowercase(pattern.substr(2)));
        return true;
    }
    if (!IsWholeAddress(pattern))
        return false;
    addresses_.push_back(Lowercase(pattern));
    return true;
}

bool AddressPatterns::Matches(std::string_view address) const {
    const std::string lower = Lowercase(address);
    if (std::find(addresses_.begin(), addresses_.end(), lower) != addresses_.end())
        return true;
    // A value with no `@` has no domain part, so it can match only the address list.
    const std::size_t at = lower.rfind('@');
    return at != std::string::npos &&
           std::find(domains_.begin(), domains_.end(), lower.substr(at + 1)) != domains_.end();
}
