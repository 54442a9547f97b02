/*
 * Compares the wording of two message builders with fixed texts. FailureBoxText returns the
 * message with or without an added full stop, while LastResortReportText puts class, module and
 * offset before it and limits the whole length. Their full stop rules differ: "Stop!" stays as it
 * is in the first and becomes "Stop!." in the second. The tables feed one test body each, a row at
 * a time.
 */
#include "winui/pure/FailureText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

// `message` goes in, `text` is the whole expected result.
struct BoxCase {
    std::string message;
    std::string text;
};

// Names each case by its input, also in the test names that CTest lists.
void PrintTo(const BoxCase& boxCase, std::ostream* out) {
    *out << testing::PrintToString(boxCase.message);
}

class FailureBoxTextTest : public testing::TestWithParam<BoxCase> {};

// The last character is compared with '.', code 46. '/' is 47, so "C:/" gains a full stop; '-' is
// 45, so "a-" does not. Spaces, line breaks, quotes and closing brackets sort lower too, and an
// empty message stays empty.
TEST_P(FailureBoxTextTest, EndsInAFullStopWhenTheLastCharacterSortsAfterOne) {
    EXPECT_EQ(FailureBoxText(GetParam().message), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureBoxTextTest,
                         testing::Values(BoxCase{"Cannot open clipboard", "Cannot open clipboard."},
                                         BoxCase{"Done.", "Done."}, BoxCase{"Stop!", "Stop!"},
                                         BoxCase{"Why?", "Why?."}, BoxCase{"Reason:", "Reason:."},
                                         BoxCase{"C:/", "C:/."}, BoxCase{"Error 5", "Error 5."},
                                         BoxCase{"Line ", "Line "}, BoxCase{"Line\r\n", "Line\r\n"},
                                         BoxCase{"Line\n", "Line\n"},
                                         BoxCase{"say \"x\"", "say \"x\""}, BoxCase{"a-", "a-"},
                                         BoxCase{"a,", "a,"}, BoxCase{"(a)", "(a)"},
                                         BoxCase{"", ""},
                                         // Compared as unsigned: a high byte sorts after '.'.
                                         BoxCase{"caf\xE9", "caf\xE9."}));

// The message has no full stop of its own, so one is added after the quote; the two parts are
// separated by a single line feed.
TEST(LastResortReportText, NamesClassModuleAndOffsetBeforeTheMessage) {
    EXPECT_EQ(LastResortReportText("EReadError", "Mirevox.exe", 0xABCD, "Line 3: Expected '='"),
              "Exception EReadError in module Mirevox.exe at 0000ABCD.\nLine 3: Expected '='.");
}

struct OffsetCase {
    std::uintptr_t offset;
    std::string digits;
};

// The expected digits serve as the name of the case.
void PrintTo(const OffsetCase& offsetCase, std::ostream* out) {
    *out << offsetCase.digits;
}

class LastResortOffsetTest : public testing::TestWithParam<OffsetCase> {};

// The message already ends in a full stop, which leaves the offset as the only part that varies.
// 0x1F shows the padding with zeros, 0xabcdef the upper case.
TEST_P(LastResortOffsetTest, WritesTheOffsetAsEightUpperCaseHexDigits) {
    EXPECT_EQ(LastResortReportText("EAbort", "M.exe", GetParam().offset, "m."),
              "Exception EAbort in module M.exe at " + GetParam().digits + ".\nm.");
}

INSTANTIATE_TEST_SUITE_P(Cases, LastResortOffsetTest,
                         testing::Values(OffsetCase{0, "00000000"}, OffsetCase{0x1F, "0000001F"},
                                         OffsetCase{0xabcdef, "00ABCDEF"},
                                         OffsetCase{0x1234ABCD, "1234ABCD"}));

struct StopCase {
    std::string message;
    std::string ending;
};

void PrintTo(const StopCase& stopCase, std::ostream* out) {
    *out << testing::PrintToString(stopCase.message);
}

class LastResortStopTest : public testing::TestWithParam<StopCase> {};

// Only '.' itself counts as an ending here, so even "a " becomes "a .". The empty message is the
// exception: nothing is added to it.
TEST_P(LastResortStopTest, AppendsAFullStopUnlessTheMessageEndsInOne) {
    EXPECT_EQ(LastResortReportText("Exception", "M.exe", 0x10, GetParam().message),
              "Exception Exception in module M.exe at 00000010.\n" + GetParam().ending);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastResortStopTest,
                         testing::Values(StopCase{"Out of memory", "Out of memory."},
                                         StopCase{"Done.", "Done."}, StopCase{"Stop!", "Stop!."},
                                         StopCase{"Why?", "Why?."}, StopCase{"a ", "a ."},
                                         StopCase{"", ""}));

// The limit covers the whole report, not the message alone. The head takes 61 characters, which
// leaves 962 for the message and its full stop.
TEST(LastResortReportText, IsCutAfter1023Characters) {
    const std::string head = "Exception EOutOfResources in module Mirevox.exe at 00001000.\n";
    const auto report = [](const std::string& message) {
        return LastResortReportText("EOutOfResources", "Mirevox.exe", 0x1000, message);
    };

    EXPECT_EQ(report(std::string(5000, 'x')), head + std::string(1023 - head.size(), 'x'));
    // Just fits with its full stop; one more character pushes the full stop out.
    const std::string fits(1022 - head.size(), 'y');
    // 61 + 961 + 1 is exactly 1023. With one more 'y' the text reaches 1023 before the full stop,
    // which is then lost.
    EXPECT_EQ(report(fits), head + fits + ".");
    EXPECT_EQ(report(fits + "y"), head + fits + "y");
}

} // namespace
