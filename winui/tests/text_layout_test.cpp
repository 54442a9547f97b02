// A label's text layout: where its lines break, what it measures, and that the text it draws
// stays inside what it measured, at sizes where the system's own text output runs wider.
#include "winui/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TFont FontOfHeight(int height) {
    TFont font;
    font.Height = height;
    return font;
}

struct BreakCase {
    const char* name;
    std::string text;
    // The wrap width as the width of this text on its own; empty for one line.
    std::string wrapLike;
    int wrapExtra;
    std::vector<std::string> lines;
};

const BreakCase breakCases[] = {
    {"Empty", "", "", 0, {""}},
    {"OneLineAsItStands", "one two three", "", 0, {"one two three"}},
    {"BreaksBeforeTheWordThatReachesPast", "one two three", "one two", 0, {"one two", "three"}},
    {"DropsTheBlanksAtABreak", "one   two", "one", 1, {"one", "two"}},
    {"KeepsAWordWiderThanTheWidthWhole", "unbreakable word", "unbr", 0, {"unbreakable", "word"}},
    {"BreaksAtEachKindOfLineBreak", "a\r\nbb\nccc\rd", "wide enough", 0, {"a", "bb", "ccc", "d"}},
    {"KeepsAnEmptyLineBetweenBreaks", "a\r\n\r\nb", "wide enough", 0, {"a", "", "b"}},
};

class TextLayoutBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(TextLayoutBreaks, MeasuresTheLinesItBreaksInto) {
    const BreakCase& c = GetParam();
    const TFont font = FontOfHeight(-13);
    const int wrap =
        c.wrapLike.empty()
            ? 0
            : static_cast<int>(ScreenTextLayout(font, c.wrapLike).Extent().cx) + c.wrapExtra;
    LONG widest = 0;
    for (const std::string& line : c.lines)
        widest = std::max(widest, ScreenTextLayout(font, line).Extent().cx);
    const LONG lineHeight = ScreenTextMetrics(font).tmHeight;
    const SIZE extent = ScreenTextLayout(font, c.text, wrap).Extent();
    EXPECT_EQ(extent.cx, widest);
    EXPECT_EQ(extent.cy, lineHeight * static_cast<LONG>(c.lines.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutBreaks, testing::ValuesIn(breakCases),
                         [](const testing::TestParamInfo<BreakCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(TextLayout, OneLineMeasuresAsTheFontsTextExtent) {
    const TFont font = FontOfHeight(-13);
    const std::string text = "Generated spam-bot safe HTML code:";
    const SIZE extent = ScreenTextLayout(font, text).Extent();
    EXPECT_EQ(extent.cx, TextExtent(font, text).cx);
    EXPECT_EQ(extent.cy, TextExtent(font, text).cy);
}

TEST(TextLayout, ATabAdvancesToTheNextStopOfEightAverageCharacters) {
    const TFont font = FontOfHeight(-13);
    const LONG stop = 8 * ScreenTextMetrics(font).tmAveCharWidth;
    EXPECT_EQ(ScreenTextLayout(font, "a\tb").Extent().cx, stop + TextExtent(font, "b").cx);
    EXPECT_EQ(ScreenTextLayout(font, "\t\tb").Extent().cx, 2 * stop + TextExtent(font, "b").cx);
}

// The pixels that `draw` leaves inked in a white bitmap of `width`.
template <class Draw> std::vector<int> InkedColumns(int width, int height, Draw draw) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(0, 0, 0));
    draw(memory, all);
    std::vector<int> columns;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (GetPixel(memory, x, y) != RGB(255, 255, 255)) {
                columns.push_back(x);
                break;
            }
    SelectObject(memory, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return columns;
}

// At ten pixels Wine's own text output of the window font runs several pixels past the
// measured extent; the layout's drawing stays inside it at every size.
TEST(TextLayout, DrawsInsideTheExtentItMeasured) {
    const std::string text = "Text (may contain e-mail address):";
    for (int height : {-10, -13, -16}) {
        SCOPED_TRACE(height);
        const TFont font = FontOfHeight(height);
        const SIZE extent = ScreenTextLayout(font, text).Extent();
        const int room = static_cast<int>(extent.cx) + 40;
        const std::vector<int> inked =
            InkedColumns(room, static_cast<int>(extent.cy), [&](HDC dc, const RECT& all) {
                HGDIOBJ previous = SelectObject(dc, font.Handle());
                TTextLayout(dc, text).Draw(dc, all, taLeftJustify);
                SelectObject(dc, previous);
            });
        ASSERT_FALSE(inked.empty());
        EXPECT_LT(inked.back(), extent.cx);
    }
}

} // namespace
