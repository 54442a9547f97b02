#include "address_finders.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Addresses(std::string_view text) {
    std::vector<std::string> found;
    for (const AddressAt& at : AddressesIn(text))
        found.push_back(at.address);
    return found;
}

using Strings = std::vector<std::string>;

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
    };
    for (const auto& c : cases)
        EXPECT_EQ(Addresses(c.text), c.expected) << c.text;
}

TEST(Decoding, ReferencesAndPercent) {
    EXPECT_EQ(DecodeCharacterReferences("a&#64;b&#x2E;c&commat;d&period;e&amp;&lt;&#64&bogus;"),
              "a@b.c@d.e&<@&bogus;");
    EXPECT_EQ(PercentDecode("a%40b%2ec%zz%4"), "a@b.c%zz%4");
}

TEST(Finders, EachTechniqueWithItsLine) {
    const std::string page =
        "<p>one@x.org</p>\r\n"
        "<a href=\"mailto:&#116;wo&#64;x&#46;org\">t</a>\n"
        "<a href=\"mailto:three%40x.org\">3</a>\n"
        "<script>var a = new Array('f','o','u','r','@','x','.','o','r','g');\n"
        "var b = 'fi' + \"ve\" + '&#64;' +\n 'x.org';</script>\n"
        "<a onmouseover=\"e=['s','i','x','\\x40','x','.','o','r','g']\">s</a>\n";
    const std::vector<FoundAddress> plain = FindPlain(page);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].line, 1u);
    EXPECT_EQ(plain[0].address, "one@x.org");

    const std::vector<FoundAddress> decoded = FindDecoded(page);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].address, "two@x.org");
    EXPECT_EQ(decoded[0].line, 2u);
    EXPECT_EQ(decoded[1].address, "three@x.org");
    EXPECT_EQ(decoded[1].line, 3u);

    const std::vector<FoundAddress> assembled = FindAssembled(page);
    ASSERT_EQ(assembled.size(), 3u);
    EXPECT_EQ(assembled[0].address, "four@x.org");
    EXPECT_EQ(assembled[0].line, 4u);
    EXPECT_EQ(assembled[1].address, "five@x.org");
    EXPECT_EQ(assembled[1].line, 5u);
    EXPECT_EQ(assembled[2].address, "six@x.org");
    EXPECT_EQ(assembled[2].line, 7u);
}

std::vector<std::string> Assembled(std::string_view text) {
    std::vector<std::string> found;
    for (const FoundAddress& finding : FindAssembled(text))
        found.push_back(finding.address);
    return found;
}

TEST(Finders, AttributesAndProseAreNotAssembled) {
    EXPECT_EQ(Assembled("<a href=\"a\" title='b@x.org'>it's 'c' and 'd'</a>"
                        "<p class=\"x\" id=\"y\"><script>x = ['me', '@x.org']"),
              Strings{"me@x.org"});
    EXPECT_EQ(Assembled("<img alt=\"me\" title=\"@x.org\">"), Strings{});
}

TEST(MergeFindings, EarliestTechniquePerLineAndRenderedOnlyWhenNewAndOncePerLine) {
    const std::vector<FoundAddress> merged = MergeFindings({
        {2, "A@x.org", Technique::Assembled},
        {2, "a@x.org", Technique::Plain},
        {1, "b@x.org", Technique::Decoded},
        {5, "a@x.org", Technique::Rendered},
        {9, "c@x.org", Technique::Rendered},
        {3, "a@x.org", Technique::Plain},
        // The rendered page read plain and decoded: the same address twice on its line.
        {9, "C@x.org", Technique::Rendered},
    });
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].address, "b@x.org");
    EXPECT_EQ(merged[1].address, "a@x.org");
    EXPECT_EQ(merged[1].how, Technique::Plain);
    EXPECT_EQ(merged[2].line, 3u);
    EXPECT_EQ(merged[3].address, "c@x.org");
    EXPECT_EQ(merged[3].how, Technique::Rendered);
}

TEST(IsOnReservedDomain, ReservedNamesOnly) {
    for (const char* reserved : {"a@example.com", "a@mail.EXAMPLE.org", "a@example.net",
                                 "a@x.invalid", "a@x.test", "a@x.example", "a@x.localhost"})
        EXPECT_TRUE(IsOnReservedDomain(reserved)) << reserved;
    for (const char* real : {"a@example.co", "a@myexample.com", "a@x.org", "a@test.org"})
        EXPECT_FALSE(IsOnReservedDomain(real)) << real;
}

} // namespace
