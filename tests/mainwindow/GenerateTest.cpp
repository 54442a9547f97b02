// The Generate command seen from outside: the code it puts into the memo and on the clipboard.
#include "driver/CaseName.h"
#include "driver/RunningMirevox.h"
#include "linkcode/linkcode.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using driver::MainWindowControls;
using driver::RunningMirevox;

// Put on the clipboard before Generate, so that code left there by an earlier run cannot pass for
// a new copy.
const std::string driverClipboardText = "put there by the test driver";

// GoogleTest builds a new fixture for each test, so each one starts its own program with the
// initial texts.
class GenerateCommand : public ::testing::Test {
protected:
    const MainWindowControls& controls() const { return program.Controls(); }
    // Polls, because another process fills the clipboard in its own time.
    bool WaitForClipboard(const std::string& text) const {
        return driver::WaitUntil([&] { return driver::ClipboardText() == text; });
    }

    RunningMirevox program;
};

TEST_F(GenerateCommand, PutsTheCodeOfTheInitialTextsIntoMemoAndClipboard) {
    driver::SetClipboardText(driverClipboardText);
    program.PressGenerate();
    EXPECT_TRUE(program.WaitForCode(driver::InitialCode())) << driver::Text(controls().code);
    EXPECT_TRUE(WaitForClipboard(driver::InitialCode())) << driver::ClipboardText();
}

TEST_F(GenerateCommand, LeavesTheClipboardAloneWhenAutoCopyIsCleared) {
    SendMessageA(controls().autoCopy, BM_CLICK, 0, 0);
    // Checks that the click cleared the box; had it started cleared, the click would have set it
    // and the test would run the wrong case.
    ASSERT_FALSE(driver::Checked(controls().autoCopy));
    driver::SetClipboardText(driverClipboardText);
    program.PressGenerate();
    ASSERT_TRUE(program.WaitForCode(driver::InitialCode()));
    // An absent copy cannot be waited for, and the code in the memo does not yet prove that the
    // command is over, so the clipboard is read only after this.
    program.Sync();
    EXPECT_EQ(driver::ClipboardText(), driverClipboardText);
}

TEST_F(GenerateCommand, AgainWithTheSameTextsKeepsTheSelectionAndCopiesAgain) {
    program.PressGenerate();
    ASSERT_TRUE(program.WaitForCode(driver::InitialCode()));
    ASSERT_TRUE(WaitForClipboard(driver::InitialCode()));
    // Setting an edit control's text anew resets its selection, so finding 7 to 42 again at the
    // end shows that the memo was left as it was.
    SendMessageA(controls().code, EM_SETSEL, 7, 42);
    driver::SetClipboardText(driverClipboardText);

    program.PressGenerate();
    // The memo already holds this code, so waiting for it there would succeed at once. The
    // clipboard, overwritten just before, is what shows that the second command ran.
    EXPECT_TRUE(WaitForClipboard(driver::InitialCode())) << driver::ClipboardText();
    EXPECT_EQ(driver::Text(controls().code), driver::InitialCode());
    EXPECT_EQ(driver::Selection(controls().code), std::make_pair(7, 42));
}

struct Texts {
    const char* name;
    std::string realAddress;
    std::string fakeAddress;
    std::string linkText;
};

std::ostream& operator<<(std::ostream& out, const Texts& texts) {
    return out << texts.name;
}

// Replaces each box's whole text in one message instead of sending keystrokes. SendMessageA
// returns only after the text is handled, so the pointers need to live no longer than the call.
void Type(const RunningMirevox& program, const Texts& texts) {
    const std::pair<HWND, const std::string*> boxes[] = {
        {program.Controls().realAddress, &texts.realAddress},
        {program.Controls().fakeAddress, &texts.fakeAddress},
        {program.Controls().linkText, &texts.linkText}};
    for (const auto& [box, text] : boxes)
        SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text->c_str()));
}

TEST_F(GenerateCommand, OfEmptyBoxesGivesTheBareLineWithoutComplaint) {
    Type(program, {"empty", "", "", ""});
    program.PressGenerate();
    ASSERT_TRUE(program.WaitForCode(BuildLinkCode("", "", ""))) << driver::Text(controls().code);
    // A fixed number, independent of BuildLinkCode: the comparison above takes its expected text
    // from that function and would follow a change in it.
    EXPECT_EQ(driver::Text(controls().code).size(), 206u);
    program.Sync();
    EXPECT_FALSE(program.ShowsMessageBox());
}

// TEST_P needs the parameter interface, which the plain fixture lacks; joining the two keeps its
// program and helpers.
class GenerateWithTexts : public GenerateCommand, public ::testing::WithParamInterface<Texts> {};

// The boxes' texts go to the generator as they stand, blanks around them included.
TEST_P(GenerateWithTexts, GivesTheCodeOfTheTextsAsTyped) {
    const Texts& texts = GetParam();
    Type(program, texts);
    const std::string expected =
        BuildLinkCode(texts.realAddress, texts.fakeAddress, texts.linkText);

    program.PressGenerate();
    EXPECT_TRUE(program.WaitForCode(expected)) << driver::Text(controls().code);
    EXPECT_TRUE(WaitForClipboard(expected)) << driver::ClipboardText();
    program.Sync();
    EXPECT_FALSE(program.ShowsMessageBox());
}

// The memo's capacity as its window holds it.
std::size_t MemoCapacity(const RunningMirevox& program) {
    return static_cast<std::size_t>(SendMessageA(program.Controls().code, EM_GETLIMITTEXT, 0, 0));
}

// Keeps Generate's answer short: a link text of a few hundred characters stays far inside.
TEST_F(GenerateCommand, LeavesLinkTextsOfAFewHundredCharactersFarInsideTheMemosCapacity) {
    const Texts texts{"FourHundred", driver::initialRealAddress, driver::initialFakeAddress,
                      std::string(400, 'x')};
    const std::string expected =
        BuildLinkCode(texts.realAddress, texts.fakeAddress, texts.linkText);
    // Asks for room for four times the whole code. At four characters of code for each 'x', the
    // link text alone makes 1600, so the capacity must be at least 6400.
    EXPECT_LE(expected.size() * 4, MemoCapacity(program));
    Type(program, texts);
    program.PressGenerate();
    EXPECT_TRUE(program.WaitForCode(expected)) << driver::Text(controls().code);
    program.Sync();
    EXPECT_FALSE(program.ShowsMessageBox());
}

// Code beyond the capacity gives the failure at once, before the clipboard is touched; the
// boxes and the memo keep their texts.
TEST_F(GenerateCommand, ReportsCodeBeyondTheMemosCapacityAndKeepsEveryText) {
    const std::size_t capacity = MemoCapacity(program);
    ASSERT_LT(capacity, 1000000u) << "the memo takes code of any length";
    // Gives the memo a text first, so that the failed command has something to keep.
    program.PressGenerate();
    ASSERT_TRUE(program.WaitForCode(driver::InitialCode()));
    // Each character of the link text adds four to the code: 'x',
    const std::size_t bare =
        BuildLinkCode(driver::initialRealAddress, driver::initialFakeAddress, "").size();
    // The 1 makes up for the division's remainder. With a capacity of 1003 and a bare code of 300,
    // 703 / 4 + 1 = 176 characters give 300 + 704 = 1004, just over; 175 would give exactly 1000
    // and fit.
    const Texts texts{"OverCapacity", driver::initialRealAddress, driver::initialFakeAddress,
                      std::string((capacity - bare) / 4 + 1, 'x')};
    // Confirms the reckoning of four per character; if the code fitted after all, the wait for the
    // message box would fail for the wrong reason.
    ASSERT_GT(BuildLinkCode(texts.realAddress, texts.fakeAddress, texts.linkText).size(), capacity);
    Type(program, texts);
    driver::SetClipboardText(driverClipboardText);

    program.PressGenerate();
    const HWND box = driver::WaitForMessageBox(program.Process());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(driver::MessageBoxText(box), "Text exceeds memo capacity.");
    // Read while the box is still up, which shows the state at the moment of the failure.
    EXPECT_EQ(driver::ClipboardText(), driverClipboardText);
    EXPECT_EQ(driver::Text(controls().code), driver::InitialCode());
    EXPECT_EQ(driver::Text(controls().linkText), texts.linkText);
    EXPECT_EQ(driver::Text(controls().realAddress), texts.realAddress);
    EXPECT_EQ(driver::Text(controls().fakeAddress), texts.fakeAddress);
    // Posted, not sent, so the test does not block while the other process closes its box; the
    // closing is polled for instead.
    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(driver::WaitUntil([&] { return !program.ShowsMessageBox(); }));
}

// The second case holds quotes, an ampersand, angle brackets and a backslash, which mean something
// in HTML or script. The expected code comes from the same strings, so the test covers the way
// through the boxes, not the encoding itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateWithTexts,
    ::testing::Values(Texts{"BlanksAround", "  a@b  ", "\t fake@spam.invalid \t", "  link text  "},
                      Texts{"QuotesAndMarkup", "o'neil@example.com", "x\"y@z", "<b>&amp;\\</b>"}),
    driver::CaseName());

} // namespace
