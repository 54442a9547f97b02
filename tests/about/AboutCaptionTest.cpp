// The About box's text on screens of different density: its label is as large as the text
// measured in the system's message-box font, which it paints with, and every line shows
// whole, its last character included.
#include "Version.h"
#include "driver/CaptionCheck.h"
#include "driver/RunningMirevox.h"

#include <gtest/gtest.h>

namespace {

const std::string aboutText = "Mirevox\r\nversion " MIREVOX_SHORT_VERSION "\r\n" MIREVOX_HOST;

LOGFONTA MessageBoxFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    return metrics.lfMessageFont;
}

class AboutBoxCaption : public ::testing::TestWithParam<int> {};

TEST_P(AboutBoxCaption, ShowsWholeInALabelThatHoldsItsExtent) {
    driver::ScreenDensity screenDensity(GetParam());
    driver::RunningMirevox program;
    PostMessageA(program.Controls().about, BM_CLICK, 0, 0);
    const HWND box = program.Process().WaitForWindow("TMessageForm");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(driver::WaitUntil([&] { return IsWindowVisible(box) != FALSE; }));
    const HWND label = driver::ChildWithText(box, "TLabel", aboutText);
    ASSERT_NE(label, nullptr);

    EXPECT_TRUE(driver::HoldsExtent(label, driver::CaptionExtent(MessageBoxFont(), aboutText)));

    // The box's margin right of the text is free background.
    RECT boxClient;
    GetClientRect(box, &boxClient);
    const int margin = static_cast<int>(boxClient.right - driver::ChildRect(label).right);
    ASSERT_GT(margin, 0);
    EXPECT_EQ(driver::PixelsShownOnlyWithRoomRight(label, margin), 0)
        << "a line runs past the label's right edge";

    PostMessageA(driver::ChildOfClass(box, "TButton"), BM_CLICK, 0, 0);
    EXPECT_TRUE(driver::WaitUntil([&] { return !IsWindow(box); }));
}

INSTANTIATE_TEST_SUITE_P(ScreenDensities, AboutBoxCaption, ::testing::Values(96, 120),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "dpi" + std::to_string(param.param);
                         });

} // namespace
