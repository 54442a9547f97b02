/*
 * Runs AddressesIn over short texts, once comparing just the addresses and once their offsets too.
 */
#include "text/addresses.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Addresses(std::string_view text) {
    std::vector<std::string> found;
    for (const AddressAt& at : AddressesIn(text))
        found.push_back(at.address);
    return found;
}

using Strings = std::vector<std::string>;

// In the row that expects nothing, each candidate breaks a different rule: a file extension, a
// one-letter top-level name, no local part, a label starting with a hyphen, a digit in the
// top-level name, a single label.
TEST(AddressesIn, RealWorldShapes) {
    const struct {
        const char* text;
        Strings expected;
    } cases[] = {
        {"mail first.last+tag@mail.sub.example-host.co.uk, please",
         {"first.last+tag@mail.sub.example-host.co.uk"}},
        {"(ann_lee-2@x.org).", {"ann_lee-2@x.org"}},
        {"<b>bob@x.org</b>;carl@y.net:", {"bob@x.org", "carl@y.net"}},
        {"mailto:dee@x.org?subject=hi", {"dee@x.org"}},
        {"\"..eve@x.org..\"", {"eve@x.org"}},
        {"logo@2x.png 2x, a@b.c, @x.org, f@-x.org, g@x.1org, h@x", {}},
        {"jos\xC3\xA9@caf\xC3\xA9.fr", {"jos\xC3\xA9@caf\xC3\xA9.fr"}},
        {"ren\xE9@x.org", {"ren\xE9@x.org"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Addresses(c.text), c.expected) << c.text;
}

// Where each address starts, counted in bytes of the text.
TEST(AddressesIn, GivesEachAddressItsOffset) {
    // The literal is split because the b of bob would otherwise be read as another digit of the
    // hex escape. The second address starts at 18: 16 bytes of text and two for the guillemet.
    const std::vector<AddressAt> found = AddressesIn("to ann@x.org or \xC2\xAB"
                                                     "bob@y.net\xC2\xBB");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].offset, 3u);
    EXPECT_EQ(found[1].offset, 18u);
    EXPECT_EQ(found[1].address, "bob@y.net");
}

} // namespace
