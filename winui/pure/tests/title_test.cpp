#include "winui/pure/Title.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

bool NoLeadBytes(char) {
    return false;
}

// Stands in for a double-byte code page: 0x81 starts a character of two bytes.
bool LeadByte81(char c) {
    return static_cast<unsigned char>(c) == 0x81;
}

void AsciiLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

struct TitleCase {
    std::string path;
    std::string title;
};

// Names each case by its input, also in the test names that CTest lists.
void PrintTo(const TitleCase& titleCase, std::ostream* out) {
    *out << testing::PrintToString(titleCase.path);
}

class SingleByteTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(SingleByteTitleTest, IsTheFileNameBeforeItsFirstDotCapitalisedOnlyAtTheStart) {
    EXPECT_EQ(TitleFromPath(GetParam().path, NoLeadBytes, AsciiLower), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleByteTitleTest,
    testing::Values(TitleCase{"C:\\Program Files\\Abc.exe", "Abc"}, TitleCase{"C:\\ABC.EXE", "Abc"},
                    TitleCase{"C:\\aBC.exe", "abc"}, TitleCase{"C:\\A.B.C.exe", "A"},
                    // The directory never shows, whatever dots it has.
                    TitleCase{"C:\\Some.Dir\\Prog.exe", "Prog"},
                    TitleCase{"C:\\Some.Dir\\Prog", "Prog"},
                    TitleCase{"\\\\server\\share.x\\Tool.exe", "Tool"},
                    TitleCase{"Prog.exe", "Prog"}, TitleCase{"PROG", "Prog"},
                    TitleCase{"x.exe", "x"}, TitleCase{"X", "X"}, TitleCase{".exe", ""},
                    TitleCase{"C:\\Dir\\", ""}, TitleCase{"", ""}));

class DoubleByteTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(DoubleByteTitleTest, StepsOverTheSecondByteOfADoubleByteCharacter) {
    EXPECT_EQ(TitleFromPath(GetParam().path, LeadByte81, AsciiLower), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleByteTitleTest,
                         testing::Values(
                             // A second byte equal to '\' separates nothing...
                             TitleCase{"C:\\Dir\x81\\Name.exe", "Dir\x81\\name"},
                             TitleCase{"C:\\Dir\\Ab\x81\\Cd.exe", "Ab\x81\\cd"},
                             // ...and one equal to '.' ends nothing.
                             TitleCase{"C:\\Dir\\Ab\x81.Cd.exe", "Ab\x81.cd"},
                             TitleCase{"C:\\Di\x81.r\\Ab.exe", "Ab"},
                             // A lead byte as the last byte does not read past the end.
                             TitleCase{"C:\\Dir\\Ab\x81", "Ab\x81"},
                             // A double-byte first character stays whole, the rest is lowered.
                             TitleCase{"C:\\\x81"
                                       "AB.exe",
                                       "\x81"
                                       "Ab"}));

TEST(TitleFromPath, TreatsTheSameBytesAsSeparatorsWithoutDoubleByteCharacters) {
    EXPECT_EQ(TitleFromPath("C:\\Dir\x81\\Name.exe", NoLeadBytes, AsciiLower), "Name");
    EXPECT_EQ(TitleFromPath("C:\\Dir\\Ab\x81.Cd.exe", NoLeadBytes, AsciiLower), "Ab\x81");
}

TEST(TitleFromPath, KeepsAtMost255Characters) {
    const std::string longName = "A" + std::string(299, 'B');
    EXPECT_EQ(TitleFromPath("C:\\Dir\\" + longName + ".exe", NoLeadBytes, AsciiLower),
              "A" + std::string(254, 'b'));
    // The cut never leaves half of a double-byte character.
    const std::string splitName = "A" + std::string(253, 'B') + "\x81X";
    EXPECT_EQ(TitleFromPath("C:\\" + splitName, LeadByte81, AsciiLower),
              "A" + std::string(253, 'b'));
    const std::string exactName = "A" + std::string(254, 'B');
    EXPECT_EQ(TitleFromPath("C:\\" + exactName, NoLeadBytes, AsciiLower),
              "A" + std::string(254, 'b'));
}

} // namespace
