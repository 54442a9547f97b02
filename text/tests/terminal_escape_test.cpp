/*
 * Checks the escaping from two sides: tables give exact outputs for chosen names, and random bytes
 * must come out with certain properties whatever they are. For the second, Unescaped turns printed
 * text back into bytes, to be compared with what was given. It reads the form with doubled
 * backslashes; the form that keeps them is checked by example only, as a kept backslash could not
 * be told from the start of an escape.
 */
#include "text/terminal_escape.h"

#include "text/hex.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// `name` only labels a failure; `given` holds raw bytes, which need not be valid UTF-8.
struct Case {
    std::string name;
    std::string given;
    std::string printed;
};

TEST(TerminalEscaped, EscapesWhatActsOnATerminalAndNothingElse) {
    // Characters just outside the escaped ranges must stay as they are: U+00A0 after the C1
    // controls, and U+200D, U+202F and U+206A around the bidirectional ones. The row with NUL
    // gives its length, since a plain literal would end at the NUL and leave an empty string.
    const Case cases[] = {
        {"plain ASCII", "site/index.html", "site/index.html"},
        {"Latin letters beyond ASCII", "caf\xc3\xa9.html", "caf\xc3\xa9.html"},
        {"CJK", "\xe4\xbe\x8b.html", "\xe4\xbe\x8b.html"},
        {"beyond the BMP", "\xf0\x9f\x93\xa7 mail.html", "\xf0\x9f\x93\xa7 mail.html"},
        {"line feed", "x\n0 files read.html", "x\\n0 files read.html"},
        {"carriage return", "a\rb", "a\\rb"},
        {"tab", "a\tb", "a\\tb"},
        {"escape sequence", "c\x1b[8mhidden.html", "c\\x1b[8mhidden.html"},
        {"bell", "\x07.html", "\\x07.html"},
        {"NUL and the last C0 control", std::string("\0\x1f", 2), "\\x00\\x1f"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"backslash", "back\\slash", "back\\\\slash"},
        {"a backslash before an n", "\\n", "\\\\n"},
        {"C1 controls", "\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f", "\\u0080\\u0085\\u009b\\u009f"},
        {"after the C1 controls", "\xc2\xa0", "\xc2\xa0"},
        {"Arabic letter mark", "\xd8\x9c", "\\u061c"},
        {"left-to-right and right-to-left marks", "\xe2\x80\x8e\xe2\x80\x8f", "\\u200e\\u200f"},
        {"embeddings and overrides", "\xe2\x80\xaa\xe2\x80\xae", "\\u202a\\u202e"},
        {"isolates", "\xe2\x81\xa6\xe2\x81\xa9", "\\u2066\\u2069"},
        {"line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", "\\u2028\\u2029"},
        {"neighbours of the bidirectional controls", "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa",
         "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa"},
        {"a stray byte", "\xffx.html", "\\xffx.html"},
        {"a continuation byte alone", "\x80", "\\x80"},
        {"a sequence cut short", "a\xe4\xbe", "a\\xe4\\xbe"},
        {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"an unpaired surrogate", "a\xed\xa0\x80z", "a\\ud800z"},
        {"a low surrogate", "\xed\xbf\xbf", "\\udfff"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalEscaped(c.given), c.printed) << c.name;
}

// A Windows path's separators print as they are (no Windows name holds a backslash), and only
// there; the rest is escaped alike.
TEST(TerminalEscaped, KeepsABackslashThatSeparates) {
    EXPECT_EQ(TerminalEscaped("site\\sub\\c\x1b[8m.html", Backslash::Kept),
              "site\\sub\\c\\x1b[8m.html");
#ifdef _WIN32
    EXPECT_EQ(PrintablePath("site\\x\xe2\x80\xae.html"), "site\\x\\u202e.html");
#else
    EXPECT_EQ(PrintablePath("site/back\\slash\xe2\x80\xae.html"), "site/back\\\\slash\\u202e.html");
#endif
}

// Reads the escapes back: the bytes of a `\uHHHH` are those of the code point in UTF-8, a
// surrogate's included.
std::string Unescaped(const std::string& printed) {
    std::string bytes;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] != '\\') {
            bytes += printed[i];
            continue;
        }
        // An escape cut short at the end makes at() throw, so the test fails instead of reading
        // past the text.
        const char kind = printed.at(++i);
        // Moves the outer `i` along and leaves it on the last digit, which the loop then steps
        // over. For \x1b the value goes from 0 to 1 to 1 * 16 + 11 = 27.
        const auto digits = [&](std::size_t count) {
            unsigned value = 0;
            for (std::size_t k = 0; k < count; ++k) {
                const int digit = HexValue(printed.at(++i));
                // HexValue gives -1 for a character that is no hex digit; the test is then marked
                // failed, though the reading goes on.
                EXPECT_GE(digit, 0) << printed;
                value = value * 16 + static_cast<unsigned>(digit);
            }
            return value;
        };
        if (kind == '\\' || kind == 't' || kind == 'n' || kind == 'r') {
            bytes += kind == 't' ? '\t' : kind == 'n' ? '\n' : kind == 'r' ? '\r' : '\\';
        } else if (kind == 'x') {
            bytes += static_cast<char>(digits(2));
        } else if (kind == 'u') {
            AppendUtf8(digits(4), bytes); // a surrogate too, in the same three-byte form
        } else {
            ADD_FAILURE() << "unknown escape \\" << kind << " in " << printed;
        }
    }
    return bytes;
}

// Random bytes, weighted towards the ones escaped: what is printed is well-formed UTF-8 without
// a control or a bidirectional control, and reads back to the same bytes.
TEST(TerminalEscaped, PrintsOnlyHarmlessUtf8ThatReadsBackToTheBytes) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    // Whole sequences that single random bytes would seldom form, such as U+0085, U+202E, U+2028
    // and a surrogate, with \xe9 as a lead byte that may lack its continuation.
    const std::string pieces[] = {
        "\\",           "\n",           "\x1b", "\x7f", "\xc2\x85", "\xe2\x80\xae",
        "\xe2\x80\xa8", "\xed\xa0\x80", "\xe9", "a",    "\xc3\xa9"};
    for (int round = 0; round < 2000; ++round) {
        std::string given;
        // From 0 to 11 pieces, so an empty text is possible too.
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            if (random() % 2 == 0)
                given += pieces[random() % std::size(pieces)];
            else
                given += static_cast<char>(random() % 256);
        const std::string printed = TerminalEscaped(given);
        // This has to hold before the walk below: at an ill-formed byte the sequence length is 0,
        // and `at` would stay where it is for ever.
        ASSERT_EQ(FirstInvalidUtf8(printed), std::string::npos) << printed;
        for (std::size_t at = 0; at < printed.size();) {
            const std::size_t size = Utf8SequenceLength(printed.substr(at));
            const char32_t code = Utf8CodePoint(printed.substr(at, size));
            // The ranges are written out here and not taken from the code under test. They include
            // the C0 controls and DEL, since even a line feed must have become printable
            // characters.
            ASSERT_FALSE(code < 0x20 || (code >= 0x7f && code <= 0x9f) ||
                         (code >= 0x200e && code <= 0x200f) || (code >= 0x2028 && code <= 0x202e) ||
                         (code >= 0x2066 && code <= 0x2069) || code == 0x61c)
                << printed;
            at += size;
        }
        // Two different texts that printed alike could not both pass: a line feed prints as \n,
        // while a backslash followed by an n prints as \\n.
        ASSERT_EQ(Unescaped(printed), given) << printed;
    }
}

} // namespace
