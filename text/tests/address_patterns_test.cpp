/*
 * Checks, in one table for each test, what counts as a whole address, which patterns Add takes,
 * and which addresses the taken patterns match. Every failure prints the input of its row.
 */
#include "text/address_patterns.h"

#include <gtest/gtest.h>

namespace {

TEST(IsWholeAddress, OneAddressAndNothingElse) {
    const struct {
        const char* text;
        bool whole;
    } cases[] = {
        {"nobody@spamtrap.invalid", true},
        {"Ann.Lee+web@x.org", true},
        {"jos\xC3\xA9@caf\xC3\xA9.fr", true},
        {"nobody", false},
        {"acme-shop.de", false},
        {"*@acme-shop.de", false},
        {"a@x.org b@y.org", false},
        {" a@x.org", false},
        {"a@x.org,", false},
        {"mailto:a@x.org", false},
        {"logo@2x.png", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWholeAddress(c.text), c.whole) << c.text;
}

TEST(AddressPatterns, TakesAddressesAndWholeDomainsOnlyWhereAsked) {
    const struct {
        const char* pattern;
        bool domainsToo;
        bool taken;
    } cases[] = {
        {"info@acme-shop.de", false, true},
        {"*@acme-shop.de", true, true},
        {"*@acme-shop.de", false, false},
        {"acme-shop.de", true, false},
        {"*@", true, false},
        {"*@nodot", true, false},
        {"nobody", true, false},
        {"*@*.acme-shop.de", true, false},
    };
    // Each row has its own object, so Empty speaks of this one pattern: a refused one must leave
    // nothing behind.
    for (const auto& c : cases) {
        AddressPatterns patterns;
        EXPECT_EQ(patterns.Add(c.pattern, c.domainsToo), c.taken) << c.pattern;
        EXPECT_EQ(patterns.Empty(), !c.taken) << c.pattern;
    }
}

// Both kinds of pattern sit in one object. The whole-domain one must match neither a subdomain,
// nor a longer name that begins with the domain, nor the domain without an address.
TEST(AddressPatterns, MatchesAddressesAndDomainsLetterCaseAside) {
    AddressPatterns patterns;
    // Asserted, since the table below means nothing unless both patterns were taken.
    ASSERT_TRUE(patterns.Add("Press@Example-News.org", true));
    ASSERT_TRUE(patterns.Add("*@Acme-Shop.de", true));
    const struct {
        const char* address;
        bool matches;
    } cases[] = {
        {"press@example-news.org", true},  {"PRESS@EXAMPLE-NEWS.ORG", true},
        {"sales@example-news.org", false}, {"info@acme-shop.de", true},
        {"Info@ACME-SHOP.de", true},       {"info@shop.acme-shop.de", false},
        {"info@acme-shop.de.evil", false}, {"acme-shop.de", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(patterns.Matches(c.address), c.matches) << c.address;
}

} // namespace
