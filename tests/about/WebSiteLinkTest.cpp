// The web-site link from outside: which mouse actions open the site, through whatever program
// is registered for http addresses, and what happens when none can.
#include "HttpHandlerOverride.h"
#include "MainWindow.h"
#include "driver/CaseName.h"
#include "driver/RunningMirevox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string siteAddress = "http://" MIREVOX_HOST "/";
// Long enough for a recorder started by a stray second click to have written.
constexpr auto strayRecordTime = 1s;

std::string RecorderPath() {
    return driver::BuildDirectory() + "\\about_link_recorder.exe";
}

std::string RecordPath() {
    return driver::BuildDirectory() + "\\about_link_recorder.txt";
}

std::string Record() {
    std::ifstream in(RecordPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line + "\n";
    return text;
}

// Where on the label a mouse message happens: its right-aligned text, the empty strip left
// of it, or below it, outside its client area.
enum class Spot { Text, EmptyLeft, Below };

struct MouseMessage {
    UINT message;
    Spot spot;
};

class WebSiteLink : public ::testing::Test {
protected:
    void SetUp() override {
        // Active once it is shown, with all its controls.
        ASSERT_TRUE(driver::WaitUntil([&] { return GetForegroundWindow() == main_; }));
        link_ = driver::ChildWithText(main_, "TLabel",
                                      "click here to visit our web-site at " MIREVOX_HOST);
        ASSERT_NE(link_, nullptr);
    }

    void Post(const std::vector<MouseMessage>& messages) {
        RECT client;
        GetClientRect(link_, &client);
        for (const MouseMessage& mouse : messages) {
            POINT at{client.right - 20, client.bottom / 2};
            if (mouse.spot == Spot::EmptyLeft)
                at.x = 5;
            else if (mouse.spot == Spot::Below)
                at.y = 100;
            const bool down = mouse.message == WM_LBUTTONDOWN || mouse.message == WM_LBUTTONDBLCLK;
            const WPARAM buttons = down                              ? MK_LBUTTON
                                   : mouse.message == WM_RBUTTONDOWN ? MK_RBUTTON
                                                                     : 0;
            PostMessageA(link_, mouse.message, buttons, MAKELPARAM(at.x, at.y));
        }
    }

    driver::RunningMirevox program_;
    const HWND main_ = program_.MainWindow();
    HWND link_ = nullptr;
};

const std::vector<MouseMessage> click = {{WM_LBUTTONDOWN, Spot::Text}, {WM_LBUTTONUP, Spot::Text}};

struct LinkCase {
    const char* name;
    std::vector<MouseMessage> messages;
    int sitesOpened;
};

void PrintTo(const LinkCase& linkCase, std::ostream* out) {
    *out << linkCase.name;
}

const LinkCase linkCases[] = {
    {"ClickOnTheText", click, 1},
    {"ClickOnTheEmptyStripLeftOfTheText",
     {{WM_LBUTTONDOWN, Spot::EmptyLeft}, {WM_LBUTTONUP, Spot::EmptyLeft}},
     1},
    {"DoubleClick",
     {{WM_LBUTTONDOWN, Spot::Text},
      {WM_LBUTTONUP, Spot::Text},
      {WM_LBUTTONDBLCLK, Spot::Text},
      {WM_LBUTTONUP, Spot::Text}},
     1},
    {"TwoClicks",
     {{WM_LBUTTONDOWN, Spot::Text},
      {WM_LBUTTONUP, Spot::Text},
      {WM_LBUTTONDOWN, Spot::Text},
      {WM_LBUTTONUP, Spot::Text}},
     2},
    {"ReleasedOutside", {{WM_LBUTTONDOWN, Spot::Text}, {WM_LBUTTONUP, Spot::Below}}, 0},
    {"RightClick", {{WM_RBUTTONDOWN, Spot::Text}, {WM_RBUTTONUP, Spot::Text}}, 0},
};

class WebSiteLinkOpening : public WebSiteLink, public ::testing::WithParamInterface<LinkCase> {
protected:
    void SetUp() override {
        DeleteFileA(RecordPath().c_str());
        WebSiteLink::SetUp();
    }

    HttpHandlerOverride recorder_{OpenCommand(RecorderPath())};
};

// Actions that open nothing are followed by a plain click, so that the test waits for
// something that does happen, then a while for anything that should not.
TEST_P(WebSiteLinkOpening, OpensTheSiteOncePerClick) {
    ASSERT_EQ(HttpHandlerOverride::RegisteredCommand(), OpenCommand(RecorderPath()));
    Post(GetParam().messages);
    int expected = GetParam().sitesOpened;
    if (expected == 0) {
        Post(click);
        expected = 1;
    }
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return Record().size() >= Repeated(siteAddress, expected).size(); }, 5s));
    std::this_thread::sleep_for(strayRecordTime);
    EXPECT_EQ(Record(), Repeated(siteAddress, expected));
}

INSTANTIATE_TEST_SUITE_P(Mouse, WebSiteLinkOpening, ::testing::ValuesIn(linkCases),
                         driver::CaseName());

// The cursor that `control` sets when the mouse moves over it.
HCURSOR CursorOver(HWND control) {
    SendMessageA(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    GetCursorInfo(&cursor);
    return cursor.hCursor;
}

// Wine loads the system cursors anew in each process, so the link's hand cannot be compared
// with one loaded here; it differs from the arrow of a plain label, read back the same way.
TEST_F(WebSiteLink, ShowsACursorOfItsOwn) {
    HWND plainLabel = driver::ChildWithText(main_, "TLabel", "REAL e-mail address:");
    ASSERT_NE(plainLabel, nullptr);
    const HCURSOR arrow = CursorOver(plainLabel);
    const HCURSOR hand = CursorOver(link_);
    EXPECT_NE(arrow, nullptr);
    EXPECT_NE(hand, nullptr);
    EXPECT_NE(hand, arrow);
}

struct MissingBrowser {
    const char* name;
    std::optional<std::string> command;
};

void PrintTo(const MissingBrowser& missing, std::ostream* out) {
    *out << missing.name;
}

const MissingBrowser missingBrowsers[] = {
    {"NoProgramRegistered", std::nullopt},
    {"RegisteredProgramMissing", "\"C:\\mirevox-test\\no-such-browser.exe\" \"%1\""},
};

class WebSiteLinkWithoutBrowser : public WebSiteLink,
                                  public ::testing::WithParamInterface<MissingBrowser> {
protected:
    HttpHandlerOverride missing_{GetParam().command};
};

// Nothing to tell the user that the system would not: no message box, no change.
TEST_P(WebSiteLinkWithoutBrowser, ClickChangesNothing) {
    // Wine's own default would start a real browser.
    ASSERT_EQ(HttpHandlerOverride::RegisteredCommand(), GetParam().command);
    program_.PressGenerate();
    ASSERT_TRUE(program_.WaitForCode(driver::InitialCode()));
    const std::vector<std::string> before = mainwindow::UserState(main_);
    HWND application = program_.Process().WaitForWindow("TApplication");

    Post(click);
    ASSERT_TRUE(mainwindow::HandledPostedMessages(main_));

    std::vector<std::string> others;
    for (HWND window : program_.Process().TopLevelWindows())
        if (window != main_ && window != application && IsWindowVisible(window))
            others.push_back(driver::ClassName(window) + " " + driver::Text(window));
    EXPECT_EQ(others, std::vector<std::string>{});
    EXPECT_EQ(mainwindow::UserState(main_), before);
    EXPECT_TRUE(program_.Process().Running());
}

INSTANTIATE_TEST_SUITE_P(Cases, WebSiteLinkWithoutBrowser, ::testing::ValuesIn(missingBrowsers),
                         driver::CaseName());

} // namespace
