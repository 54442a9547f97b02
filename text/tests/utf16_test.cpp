/*
 * Runs one test over a table of UTF-16 texts and the UTF-8 expected for each, from the empty text
 * through all UTF-8 lengths to surrogates without a partner, which become U+FFFD (EF BF BD).
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf16Case {
    std::u16string units;
    std::string utf8;
};

class Utf8OfUtf16Cases : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf8OfUtf16Cases, GivesTheUtf8OfEachCharacter) {
    EXPECT_EQ(Utf8OfUtf16(GetParam().units), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8OfUtf16Cases,
    testing::Values(Utf16Case{u"", ""}, Utf16Case{u"ascii.html", "ascii.html"},
                    Utf16Case{u"caf\u00e9", "caf\xC3\xA9"}, Utf16Case{u"\u4f8b", "\xE4\xBE\x8B"},
                    Utf16Case{u"\U0001F600", "\xF0\x9F\x98\x80"},
                    // Surrogates without their pair, alone, reversed and at either end.
                    Utf16Case{std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
                    Utf16Case{std::u16string(1, char16_t(0xDC00)) + u"a", "\xEF\xBF\xBD"
                                                                          "a"},
                    Utf16Case{std::u16string{char16_t(0xDC00), char16_t(0xD800)},
                              "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    Utf16Case{u"a" + std::u16string(1, char16_t(0xDBFF)), "a\xEF\xBF\xBD"}));

} // namespace
