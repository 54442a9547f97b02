// The main window under the keyboard, with keys going through the system's input queue as a
// user's do.
#include "driver/CaseName.h"
#include "driver/RunningMirevox.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using driver::MainWindowControls;

// Every test gets a fixture of its own, and with it a freshly started program, so focus, texts and
// the check box begin in their initial state. Keys from the input queue go to whichever window is
// in front, hence the step in SetUp.
class MainWindowKeyboard : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no key is sent while some other
    // window is in front.
    void SetUp() override { ASSERT_TRUE(driver::BringToFront(program.MainWindow())); }

    const MainWindowControls& controls() const { return program.Controls(); }
    // The control that has the keyboard focus in the program.
    HWND Focused() const { return driver::InputStateOf(program.MainWindow()).hwndFocus; }
    std::string Name(HWND control) const {
        return control ? driver::ClassName(control) + " \"" + driver::Text(control) + "\""
                       : "nothing";
    }
    // Presses the key and waits for the focus to arrive at `expected`; true if it did.
    bool PressKeyFocusing(WORD key, HWND expected, bool withShift = false) {
        // The program takes the key from its queue in its own time, so the focus is polled rather
        // than read once straight after the press.
        return driver::PressKey(key, withShift) &&
               driver::WaitUntil([&] { return Focused() == expected; });
    }
    // True when the selection runs from 0 to the length of the text. An empty box passes too, with
    // 0 and 0.
    static bool AllSelected(HWND edit) {
        return driver::Selection(edit) ==
               std::make_pair(0, static_cast<int>(driver::Text(edit).size()));
    }

    driver::RunningMirevox program;
};

TEST_F(MainWindowKeyboard, StartsInTheRealAddressWithItsTextSelected) {
    EXPECT_EQ(Name(Focused()), Name(controls().realAddress));
    EXPECT_TRUE(AllSelected(controls().realAddress));
}

TEST_F(MainWindowKeyboard, TabVisitsTheControlsInOrderSelectingEditBoxTexts) {
    // The round begins behind the real address, where the focus is at the start, and ends on it,
    // so eight Tabs also prove that the order closes into a circle.
    const HWND order[] = {controls().fakeAddress, controls().linkText,   controls().generate,
                          controls().autoCopy,    controls().code,       controls().exit,
                          controls().about,       controls().realAddress};
    for (HWND next : order) {
        // A caret inside, so that a selection of the whole text shows the entry made it.
        const bool editBox = driver::ClassName(next) == "TEdit";
        if (editBox)
            SendMessageA(next, EM_SETSEL, 1, 1);
        // Stops the test at the first wrong control: each Tab sets out from where the last one
        // arrived, so all later expectations would be off as well.
        ASSERT_TRUE(PressKeyFocusing(VK_TAB, next))
            << "expected " << Name(next) << ", focus is on " << Name(Focused());
        if (editBox) {
            EXPECT_TRUE(AllSelected(next)) << Name(next);
        }
    }
}

TEST_F(MainWindowKeyboard, ShiftTabFromTheRealAddressGoesToAbout) {
    // The real address is the first stop and About the last, so going back from the first has to
    // wrap round.
    EXPECT_TRUE(PressKeyFocusing(VK_TAB, controls().about, true))
        << "focus is on " << Name(Focused());
}

struct NamedKey {
    const char* name;
    WORD key;
};

// GoogleTest finds this operator by the argument's type and prints a parameter by its name in
// messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const NamedKey& key) {
    return out << key.name;
}

class MainWindowKeyInEditBox : public MainWindowKeyboard,
                               public ::testing::WithParamInterface<NamedKey> {};

TEST_P(MainWindowKeyInEditBox, DoesNothing) {
    ASSERT_TRUE(driver::PressKey(GetParam().key));
    // The Tab behind it is handled after it, so once the focus moves the key has been too.
    ASSERT_TRUE(PressKeyFocusing(VK_TAB, controls().fakeAddress));
    EXPECT_TRUE(program.Process().Running());
    EXPECT_TRUE(IsWindowVisible(program.MainWindow()));
    // An empty memo shows that the key did not work Generate from the edit box, as Enter would
    // through a default button.
    EXPECT_EQ(driver::Text(controls().code), "");
    EXPECT_FALSE(program.ShowsMessageBox());
}

INSTANTIATE_TEST_SUITE_P(Keys, MainWindowKeyInEditBox,
                         ::testing::Values(NamedKey{"Enter", VK_RETURN},
                                           NamedKey{"Esc", VK_ESCAPE}),
                         driver::CaseName());

class MainWindowKeyOnGenerate : public MainWindowKeyboard,
                                public ::testing::WithParamInterface<NamedKey> {};

TEST_P(MainWindowKeyOnGenerate, FillsTheMemo) {
    // Three Tabs lead from the real address to Generate. Waiting for the focus after each one
    // makes sure that the key under test reaches the button and not a box before it.
    ASSERT_TRUE(PressKeyFocusing(VK_TAB, controls().fakeAddress));
    ASSERT_TRUE(PressKeyFocusing(VK_TAB, controls().linkText));
    ASSERT_TRUE(PressKeyFocusing(VK_TAB, controls().generate));
    ASSERT_TRUE(driver::PressKey(GetParam().key));
    // No box was edited on the way, so the code expected is the one for the initial texts.
    EXPECT_TRUE(program.WaitForCode(driver::InitialCode())) << driver::Text(controls().code);
}

INSTANTIATE_TEST_SUITE_P(Keys, MainWindowKeyOnGenerate,
                         ::testing::Values(NamedKey{"Enter", VK_RETURN},
                                           NamedKey{"Space", VK_SPACE}),
                         driver::CaseName());

TEST_F(MainWindowKeyboard, SpaceTogglesTheFocusedCheckBox) {
    for (HWND next :
         {controls().fakeAddress, controls().linkText, controls().generate, controls().autoCopy})
        ASSERT_TRUE(PressKeyFocusing(VK_TAB, next));
    // The box has to start checked, since the two presses are told apart by its state: the first
    // clears it, the second sets it again. Without the wait between them, the last check could
    // pass on the state from before either press.
    ASSERT_TRUE(driver::Checked(controls().autoCopy));
    ASSERT_TRUE(driver::PressKey(VK_SPACE));
    EXPECT_TRUE(driver::WaitUntil([&] { return !driver::Checked(controls().autoCopy); }));
    ASSERT_TRUE(driver::PressKey(VK_SPACE));
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::Checked(controls().autoCopy); }));
}

} // namespace
