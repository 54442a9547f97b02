// Text as a label shows it, laid out once in a device context that has its font selected:
// the lines, each character's advance as the font's metrics give it, and the extent they
// make. Drawing puts every character at its measured advance, so the painted text covers
// exactly the extent that was measured. Left to itself, text output may place the glyphs by
// advances of its own: Wine draws small sizes of a hinted font without grey levels, with
// glyph advances up to a pixel wider than those that the text metrics report, and a caption
// sized to its measured extent then loses its last characters.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TTextLayout {
public:
    // With `wrapWidth` 0 the text is one line as it stands. Otherwise it breaks at each line
    // break (CR LF, CR or LF) and, where a word would reach past `wrapWidth`, at the blanks
    // before it; a word wider than that stays whole. Tabs advance to stops eight average
    // character widths apart.
    TTextLayout(HDC dc, const std::string& text, int wrapWidth = 0);

    SIZE Extent() const;
    // Draws the lines from the top of `bounds` down, each aligned within its width, clipped
    // to `bounds`, in the font, colour and background mode that `dc` has.
    void Draw(HDC dc, const RECT& bounds, TAlignment alignment) const;

private:
    struct Line {
        std::wstring text; // tabs drawn as blanks of the tab's advance
        std::vector<int> advances;
        int width = 0;
    };
    void AddParagraph(HDC dc, const std::wstring& paragraph, int wrapWidth, int tabStop);

    std::vector<Line> lines_;
    int lineHeight_ = 0;
};
