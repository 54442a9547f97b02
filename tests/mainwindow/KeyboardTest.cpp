// The main window under the keyboard, with keys going through the system's input queue as a
// user's do.
#include "RunningMirevox.h"
#include "linkcode/linkcode.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class MainWindowKeyboard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.BringToFront()); }

    const MainWindowControls& controls() const { return program.Controls(); }
    std::string Name(HWND control) const {
        return control ? driver::ClassName(control) + " \"" + driver::Text(control) + "\""
                       : "nothing";
    }
    // Presses the key and waits for the focus to arrive at `expected`; true if it did.
    bool PressKeyFocusing(WORD key, HWND expected, bool withShift = false) {
        PressKey(key, withShift);
        return driver::WaitUntil([&] { return program.FocusedControl() == expected; });
    }
    static bool AllSelected(HWND edit) {
        return Selection(edit) == std::make_pair(0, static_cast<int>(driver::Text(edit).size()));
    }
    std::string InitialCode() const {
        return BuildLinkCode(initialRealAddress, initialFakeAddress, initialLinkText);
    }

    RunningMirevox program;
};

TEST_F(MainWindowKeyboard, StartsInTheRealAddressWithItsTextSelected) {
    EXPECT_EQ(Name(program.FocusedControl()), Name(controls().realAddress));
    EXPECT_TRUE(AllSelected(controls().realAddress));
}

TEST_F(MainWindowKeyboard, TabVisitsTheControlsInOrderSelectingEditBoxTexts) {
    const HWND order[] = {controls().fakeAddress, controls().linkText,   controls().generate,
                          controls().autoCopy,    controls().code,       controls().exit,
                          controls().about,       controls().realAddress};
    for (HWND next : order) {
        // A caret inside, so that a selection of the whole text shows the entry made it.
        const bool editBox = driver::ClassName(next) == "TEdit";
        if (editBox)
            SendMessageA(next, EM_SETSEL, 1, 1);
        ASSERT_TRUE(PressKeyFocusing(VK_TAB, next))
            << "expected " << Name(next) << ", focus is on " << Name(program.FocusedControl());
        if (editBox) {
            EXPECT_TRUE(AllSelected(next)) << Name(next);
        }
    }
}

TEST_F(MainWindowKeyboard, ShiftTabFromTheRealAddressGoesToAbout) {
    EXPECT_TRUE(PressKeyFocusing(VK_TAB, controls().about, true))
        << "focus is on " << Name(program.FocusedControl());
}

struct NamedKey {
    const char* name;
    WORD key;
};

std::ostream& operator<<(std::ostream& out, const NamedKey& key) {
    return out << key.name;
}

class MainWindowKeyInEditBox : public MainWindowKeyboard,
                               public ::testing::WithParamInterface<NamedKey> {};

TEST_P(MainWindowKeyInEditBox, DoesNothing) {
    PressKey(GetParam().key);
    // The Tab behind it is handled after it, so once the focus moves the key has been too.
    ASSERT_TRUE(PressKeyFocusing(VK_TAB, controls().fakeAddress));
    EXPECT_TRUE(program.Process().Running());
    EXPECT_TRUE(IsWindowVisible(program.MainWindow()));
    EXPECT_EQ(driver::Text(controls().code), "");
    EXPECT_FALSE(program.ShowsMessageBox());
}

INSTANTIATE_TEST_SUITE_P(Keys, MainWindowKeyInEditBox,
                         ::testing::Values(NamedKey{"Enter", VK_RETURN},
                                           NamedKey{"Esc", VK_ESCAPE}),
                         [](const ::testing::TestParamInfo<NamedKey>& param) {
                             return std::string(param.param.name);
                         });

class MainWindowKeyOnGenerate : public MainWindowKeyboard,
                                public ::testing::WithParamInterface<NamedKey> {};

TEST_P(MainWindowKeyOnGenerate, FillsTheMemo) {
    ASSERT_TRUE(PressKeyFocusing(VK_TAB, controls().fakeAddress));
    ASSERT_TRUE(PressKeyFocusing(VK_TAB, controls().linkText));
    ASSERT_TRUE(PressKeyFocusing(VK_TAB, controls().generate));
    PressKey(GetParam().key);
    EXPECT_TRUE(program.WaitForCode(InitialCode())) << driver::Text(controls().code);
}

INSTANTIATE_TEST_SUITE_P(Keys, MainWindowKeyOnGenerate,
                         ::testing::Values(NamedKey{"Enter", VK_RETURN},
                                           NamedKey{"Space", VK_SPACE}),
                         [](const ::testing::TestParamInfo<NamedKey>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(MainWindowKeyboard, SpaceTogglesTheFocusedCheckBox) {
    for (HWND next :
         {controls().fakeAddress, controls().linkText, controls().generate, controls().autoCopy})
        ASSERT_TRUE(PressKeyFocusing(VK_TAB, next));
    ASSERT_TRUE(Checked(controls().autoCopy));
    PressKey(VK_SPACE);
    EXPECT_TRUE(driver::WaitUntil([&] { return !Checked(controls().autoCopy); }));
    PressKey(VK_SPACE);
    EXPECT_TRUE(driver::WaitUntil([&] { return Checked(controls().autoCopy); }));
}

} // namespace
