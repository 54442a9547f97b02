/*
 * Checks the modern link element by reading it back: Parse splits the element into its parts,
 * Decoded undoes the encoding of the two data attributes and Unescaped undoes the character
 * references. The main table test compares the results with the inputs and with the fallback shown
 * when no script runs. Further tests cover trimming, the choice of keys, content given as markup,
 * ASCII output and the exact messages for bad input. The last two tests look at the embedded
 * script itself. Decoded is written independently of the library, so a change to the encoding must
 * be made in both.
 */
#include "linkcode/modern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

// The element's parts, read back from its bytes.
struct Parts {
    // The href and fallback still carry their character references, target and text are still
    // encoded, and extra is the raw attribute text with its leading space.
    std::string href, target, text, extra, fallback;
};

// The whole element must match, and the pattern allows no raw angle bracket in the decoy or the
// fallback, so a missing escape there already fails. Extra attributes holding a > cannot be read
// this way, nor can content with markup.
Parts Parse(const std::string& element) {
    static const std::regex shape("<a href=\"([^\"<>]*)\" data-mirevox=\"([0-9a-f]*)\" "
                                  "data-mirevox-text=\"([0-9a-f]*)\"([^>]*)>([^<>]*)</a>");
    std::smatch match;
    if (!std::regex_match(element, match, shape))
        throw std::runtime_error("not a modern link: " + element);
    // Each match is copied into a string, so the parts do not depend on the element after the
    // return.
    return {match[1], match[2], match[3], match[4], match[5]};
}

// What the page's script does to an attribute, written again here from its description:
// the key in eight hex digits, then bytes XORed with the top byte of an LCG from the key.
std::string Decoded(const std::string& code) {
    // The key must have its eight digits: std::stoul throws on an empty string, which ends the
    // test as a failure.
    auto key = static_cast<std::uint32_t>(std::stoul(code.substr(0, 8), nullptr, 16));
    std::string text;
    for (std::size_t at = 8; at + 2 <= code.size(); at += 2) {
        // Steps the key before its first use, in arithmetic that wraps at 32 bits. With key
        // 00000001 the first step gives 41C67EA6, whose top byte is 41; a coded byte 20 then reads
        // as 20 XOR 41 = 61, the letter a.
        key = key * 1103515245u + 12345u;
        const auto byte = std::stoul(code.substr(at, 2), nullptr, 16) ^ (key >> 24);
        text += static_cast<char>(byte);
    }
    return text;
}

std::string Unescaped(std::string text) {
    // The ampersand must come last: &amp;lt; has to become the text &lt; and stop there. Replaced
    // first, it would form a new reference that a later round would turn into a bracket.
    const std::pair<const char*, const char*> references[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    // The search resumes one place after the replacement, so an ampersand just written is not read
    // again as the start of another reference.
    for (const auto& [reference, character] : references)
        for (auto at = text.find(reference); at != std::string::npos;
             at = text.find(reference, at + 1))
            text.replace(at, std::string(reference).size(), character);
    return text;
}

struct LinkCase {
    const char* name;
    std::string real, fake, text;
    std::string fallback; // what the element shows without JavaScript
};

class ModernLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(ModernLinkTest, CarriesEachTextAndShowsTheFallback) {
    const LinkCase& c = GetParam();
    const std::string element = BuildModernLinkCode({c.real, c.fake, c.text, std::nullopt, {}});
    const Parts parts = Parse(element);
    EXPECT_EQ(Unescaped(parts.href), c.fake);
    EXPECT_EQ(Decoded(parts.target), c.real);
    EXPECT_EQ(Decoded(parts.text), c.text);
    EXPECT_EQ(Unescaped(parts.fallback), c.fallback);
    EXPECT_EQ(parts.extra, "");
    // The address must not stand readable anywhere in the element, be it the decoy, the fallback
    // or an attribute.
    EXPECT_EQ(element.find(c.real), std::string::npos);
    // The keys must therefore follow from the inputs and not from chance or time.
    EXPECT_EQ(BuildModernLinkCode({c.real, c.fake, c.text, std::nullopt, {}}), element)
        << "the same inputs must give the same bytes";
}

// A std::string, because the cases below join it to literals with +.
const std::string note(hiddenAddressNote);

// An address found in the text is replaced by the note, and an empty text shows the note alone. A
// real address without an at sign is replaced by a star, whatever its case, even inside the note:
// with ss as the address, a@b ss first becomes the note and ss, then (e-mail addre* hidden) *.
// With a query, only the part before the question mark counts as the address, so ask a@x is caught
// although the target goes on after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModernLinkTest,
    testing::Values(
        LinkCase{"ordinary", "me@example.com", "decoy@spamtrap.invalid", "write to me",
                 "write to me"},
        LinkCase{"quotes", "o'neil\"q@x.example", "'d\"f", "Ann's \"page\"", "Ann's \"page\""},
        LinkCase{"backslash", "a\\b@x.example", "c\\d", "e\\f", "e\\f"},
        LinkCase{"markup", "a<b>&c@x.example", "<f>&amp;", "<b>bold</b> & co", "<b>bold</b> & co"},
        LinkCase{"script_end", "</script>@x.example", "</script>", "</script>", "</script>"},
        LinkCase{"line_separator", "a\xe2\x80\xa8@x.example", "f\xe2\x80\xa8", "t\xe2\x80\xa8u",
                 "t\xe2\x80\xa8u"},
        LinkCase{"non_ascii",
                 "j\xc3\xbcrgen@b\xc3\xbc"
                 "cher.example",
                 "f\xc3\xa9", "\xc3\x9f\xe6\x97\xa5\xf0\x9f\x93\xa7",
                 "\xc3\x9f\xe6\x97\xa5\xf0\x9f\x93\xa7"},
        LinkCase{"address_in_text", "me@example.com", "f@x", "mail me@example.com, or o@x.ex.",
                 "mail " + note + ", or " + note + "."},
        LinkCase{"address_is_text", "me@example.com", "f@x", "me@example.com", note},
        // A control character, which the fallback leaves out, must not join an address
        // that the note would otherwise have missed.
        LinkCase{"control_inside_address", "me@example.com", "f", "mail me\x01@example.com",
                 "mail " + note},
        LinkCase{"real_address_without_at", "postmaster", "f@x", "to postmaster now", "to * now"},
        LinkCase{"real_address_in_other_case", "postmaster", "f@x", "to PostMaster now",
                 "to * now"},
        // Odd real addresses that the note itself spells.
        LinkCase{"note_spells_the_address", "mail", "f", "", "(e-* address hidden)"},
        LinkCase{"note_spells_it_twice", "ss", "f", "a@b ss", "(e-mail addre* hidden) *"},
        LinkCase{"lone_at_signs", "a@x", "f", "@ home, x@ or @y", "@ home, x@ or @y"},
        LinkCase{"query", "a@x?subject=Hi%20there&body=1", "f?x=1&y=2", "ask a@x", "ask " + note},
        LinkCase{"empty_text", "a@x", "f", "", note}),
    [](const testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

TEST(ModernLink, TrimsEachTextLikeTheClassicLine) {
    // The s suffix on the link text keeps its zero bytes, which count as blanks at both ends just
    // as spaces do.
    const Parts parts =
        Parse(BuildModernLinkCode({" \ta@x\r\n", "\n f \x01", "\0 t \0"s, " fb\t"s, {}}));
    EXPECT_EQ(Decoded(parts.target), "a@x");
    EXPECT_EQ(parts.href, "f");
    EXPECT_EQ(Decoded(parts.text), "t");
    EXPECT_EQ(parts.fallback, "fb");
}

TEST(ModernLink, KeysDifferWithEveryInputAndBetweenTheTwoAttributes) {
    const Parts base = Parse(BuildModernLinkCode({"a@x", "f", "t", std::nullopt, {}}));
    // With one key for both attributes, equal bytes at equal places in the target and the text
    // would be coded alike.
    EXPECT_NE(base.target.substr(0, 8), base.text.substr(0, 8));
    // The last case moves one letter across a border: a@ and xf join to the same characters as a@x
    // and f. The keys must still differ, so the inputs cannot simply be run together when a key is
    // made.
    for (const ModernLink& other : {ModernLink{"b@x", "f", "t", std::nullopt, {}},
                                    ModernLink{"a@x", "g", "t", std::nullopt, {}},
                                    ModernLink{"a@x", "f", "u", std::nullopt, {}},
                                    ModernLink{"a@", "xf", "t", std::nullopt, {}}}) {
        const Parts parts = Parse(BuildModernLinkCode(other));
        EXPECT_NE(parts.target.substr(0, 8), base.target.substr(0, 8)) << other.realAddress;
        EXPECT_NE(parts.text.substr(0, 8), base.text.substr(0, 8)) << other.realAddress;
    }
}

TEST(ModernLink, GivenFallbackAndAttributesStandAsGiven) {
    // The attribute text brings its own leading space and is not escaped, so the caller must
    // supply it well formed. The fallback, in contrast, is plain text and has its markup
    // characters escaped.
    const std::string element =
        BuildModernLinkCode({"a@x", "f", "t", "Write <us> & \"you\"", " class=\"mail\" id='m1'"});
    const Parts parts = Parse(element);
    EXPECT_EQ(parts.extra, " class=\"mail\" id='m1'");
    EXPECT_EQ(parts.fallback, "Write &lt;us&gt; &amp; &quot;you&quot;");
}

TEST(ModernLink, EmptyGivenFallbackShowsTheNote) {
    // A fallback that is blank after trimming counts as given but empty: the note appears, not the
    // link text t.
    EXPECT_EQ(Parse(BuildModernLinkCode({"a@x", "f", "t", " ", {}})).fallback, note);
}

TEST(ModernLink, ControlCharactersNeverStandRawForXml) {
    const Parts parts =
        Parse(BuildModernLinkCode({"a@x", "f\x01g\th\x7f", "t", "u\x02v\tw\nx\x1f", {}}));
    // In the decoy control characters are percent-encoded, tab and 7F included, so 01 becomes %01.
    // The fallback drops 02 and 1F but keeps tab and newline, which XML allows.
    EXPECT_EQ(parts.href, "f%01g%09h%7F");
    EXPECT_EQ(parts.fallback, "uv\tw\nx");
}

TEST(ModernLink, ContentStandsAsWrittenWithoutEncodedText) {
    // Given content takes the place of both the encoded text and the fallback, so the second data
    // attribute is absent. Parse demands that attribute and rejects markup, hence the separate
    // pattern.
    const std::string element = BuildModernLinkCode(
        {"a@x?subject=s", "f", "", std::nullopt, " class=k", "<img alt=\"Mail\" src=m.png><br>"});
    static const std::regex shape(
        "<a href=\"f\" data-mirevox=\"([0-9a-f]*)\" class=k><img alt=\"Mail\" src=m.png><br></a>");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(element, match, shape)) << element;
    EXPECT_EQ(Decoded(match[1]), "a@x?subject=s");
}

// Only what the element writes itself turns into references; what it is given stands as given.
TEST(ModernLink, AsciiOnlyWritesTheDecoyAndFallbackInAscii) {
    ModernLink link{"иван@пример.рф", "ложь@x",       "Пишите: иван@пример.рф",
                    std::nullopt,     " title=\"é\"", std::nullopt};
    link.asciiOnly = true;
    const std::string element = BuildModernLinkCode(link);
    // The decoy's first letter is U+043B, which is 1083 in decimal. The é in the title stays raw
    // because attributes are passed through, and the address in the fallback has given way to the
    // note.
    static const std::regex shape("<a href=\"&#1083;&#1086;&#1078;&#1100;@x\" "
                                  "data-mirevox=\"([0-9a-f]*)\" data-mirevox-text=\"([0-9a-f]*)\" "
                                  "title=\"é\">&#1055;&#1080;&#1096;&#1080;&#1090;&#1077;: "
                                  "\\(e-mail address hidden\\)</a>");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(element, match, shape)) << element;
    EXPECT_EQ(Decoded(match[1]), "иван@пример.рф");
    // The coded attributes are hex digits and so ASCII already; they still decode to the original
    // UTF-8 bytes, not to references.
    EXPECT_EQ(Decoded(match[2]), "Пишите: иван@пример.рф");
}

struct BadLink {
    ModernLink link;
    std::string message;
};

class ModernLinkBadInput : public testing::TestWithParam<BadLink> {};

TEST_P(ModernLinkBadInput, ThrowsAOneLineMessage) {
    try {
        // Only std::invalid_argument is caught; any other exception leaves the test body and is
        // reported as a failure.
        BuildModernLinkCode(GetParam().link);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

// Byte positions count from 1 and name the start of the ill-formed sequence: in the attribute
// text, a space, x, = and a quote come first, so FE is byte 5. An address is empty if nothing but
// blanks stands before the query. The search for it in a fallback ignores case and blanks before
// the question mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModernLinkBadInput,
    testing::Values(
        BadLink{{"", "f", "t", std::nullopt, {}}, "the real address is empty"},
        BadLink{{" \t\r\n", "f", "t", std::nullopt, {}}, "the real address is empty"},
        BadLink{{"?subject=hi", "f", "t", std::nullopt, {}}, "the real address is empty"},
        BadLink{{"a\xff@x", "f", "t", std::nullopt, {}},
                "the real address is not valid UTF-8 (byte 2)"},
        BadLink{{"a@x", "\xc3", "t", std::nullopt, {}},
                "the fake address is not valid UTF-8 (byte 1)"},
        BadLink{{"a@x", "f", "t\xed\xa0\x80", std::nullopt, {}},
                "the link text is not valid UTF-8 (byte 2)"},
        BadLink{{"a@x", "f", "t", "\xc0\xaf", {}}, "the fallback text is not valid UTF-8 (byte 1)"},
        BadLink{{"a@x", "f", "t", std::nullopt, " x=\"\xfe\""},
                "the attribute text is not valid UTF-8 (byte 5)"},
        BadLink{{"a@x?subject=s", "f", "t", "write to a@x", {}},
                "the fallback text holds the real address"},
        BadLink{{"me@real.org", "f", "t", "Write to ME@REAL.ORG", {}},
                "the fallback text holds the real address"},
        BadLink{{"a@x ?subject=s", "f", "t", "write to a@x", {}},
                "the fallback text holds the real address"},
        BadLink{{"a@x?subject=s", "f", "", std::nullopt, {}, "<b>a@x</b>"},
                "the content holds the real address"},
        BadLink{{"a@x", "f", "", std::nullopt, {}, "\xff"},
                "the content is not valid UTF-8 (byte 1)"}));

TEST(ModernLinkScript, IsTheShippedFileByteForByte) {
    // The path is a macro that must be defined when compiling. Binary mode keeps line ends
    // untranslated, so the comparison holds for every byte.
    std::ifstream file(MIREVOX_LINK_SCRIPT, std::ios::binary);
    const std::string shipped{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    // A file that cannot be opened reads as empty, so this check reports it before the comparison.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(ModernLinkScript(), shipped);
}

TEST(ModernLinkScript, UsesNoCodeFromStringsNorHtmlSinks) {
    const std::string_view script = ModernLinkScript();
    // A plain, case-sensitive search: function( is allowed while Function( is not, and a listed
    // name fails even inside a comment of the script.
    for (const char* sink : {"eval", "Function(", "innerHTML", "outerHTML", "insertAdjacentHTML",
                             "document.write", "setTimeout", "setInterval", ".style"})
        EXPECT_EQ(script.find(sink), std::string_view::npos) << sink;
}

} // namespace
