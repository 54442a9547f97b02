// The main window's captions on screens of different density: each label is as large as its
// caption measured in the font it paints with, and the caption shows whole, its last
// character included.
#include "driver/CaptionCheck.h"
#include "driver/RunningMirevox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const char* const leftAlignedCaptions[] = {
    "REAL e-mail address:",
    "Fake e-mail address:",
    "Text (may contain e-mail address):",
    "Generated spam-bot safe HTML code:",
};
const char* const linkCaption = "click here to visit our web-site at " MIREVOX_HOST;

// The font of the form description, as the window makes it for the screen's density.
LOGFONTA DescribedFont(int height, bool underline) {
    LOGFONTA font{height,
                  0,
                  0,
                  0,
                  FW_NORMAL,
                  FALSE,
                  static_cast<BYTE>(underline ? TRUE : FALSE),
                  FALSE,
                  DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY,
                  DEFAULT_PITCH,
                  "MS Sans Serif"};
    return font;
}

class MainWindowCaptions : public ::testing::TestWithParam<int> {};

TEST_P(MainWindowCaptions, ShowWholeInLabelsThatHoldTheirExtent) {
    const int density = GetParam();
    driver::ScreenDensity screenDensity(density);
    driver::RunningMirevox program;
    const HWND window = program.MainWindow();

    const LOGFONTA formFont =
        DescribedFont(-static_cast<int>(std::lround(13.0 * density / 120)), false);
    const LONG digitHeight = driver::CaptionExtent(formFont, "0").cy;
    const LOGFONTA linkFont =
        DescribedFont(static_cast<int>(std::lround(-13.0 * digitHeight / 16)), true);

    for (const char* caption : leftAlignedCaptions) {
        SCOPED_TRACE(caption);
        const HWND label = driver::ChildWithText(window, "TLabel", caption);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(driver::HoldsExtent(label, driver::CaptionExtent(formFont, caption)));
        // Free background lies right of every caption label, at least this far.
        EXPECT_EQ(driver::PixelsShownOnlyWithRoomRight(label, 12), 0)
            << "the caption runs past the label's right edge";
    }

    const HWND link = driver::ChildWithText(window, "TLabel", linkCaption);
    ASSERT_NE(link, nullptr);
    const SIZE extent = driver::CaptionExtent(linkFont, linkCaption);
    EXPECT_TRUE(driver::HoldsExtent(link, extent));
    const std::string blanks(8, ' ');
    const int blanksWidth =
        static_cast<int>(driver::CaptionExtent(linkFont, linkCaption + blanks).cx - extent.cx);
    const int baseline = static_cast<int>(driver::FontMetrics(linkFont).tmAscent);
    EXPECT_EQ(driver::PixelsShownOnlyWithTrailingBlanks(link, blanks, blanksWidth, baseline), 0)
        << "the link's caption runs past the window's right edge";
}

INSTANTIATE_TEST_SUITE_P(ScreenDensities, MainWindowCaptions, ::testing::Values(96, 120, 144),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "dpi" + std::to_string(param.param);
                         });

} // namespace
