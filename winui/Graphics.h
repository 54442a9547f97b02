// Colours and fonts as the form descriptions store them.
#pragma once

#include "TextLayout.h"

#include <windows.h>

#include <memory>
#include <string>

// A colour: an RGB value, or a system colour index with the high bit set.
using TColor = unsigned long;
constexpr TColor SystemColor(int index) {
    return 0x80000000UL | static_cast<TColor>(index);
}
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);

COLORREF ColorToRGB(TColor color);
// A brush of the colour that the caller need not free.
HBRUSH ColorBrush(TColor color);

class TFont {
public:
    TFont() = default;
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);

    std::string Name = "MS Sans Serif";
    // Negative: the character height in pixels, as in a LOGFONT.
    int Height = -13;
    BYTE Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    bool Underline = false;

    // Created on first use and again after a change through Changed().
    HFONT Handle() const;
    void Changed() { handle_.reset(); }

private:
    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };
    mutable std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> handle_;
};

// The height of the digit 0 and of a text line in `font` on the screen.
int DigitHeight(const TFont& font);
TEXTMETRICA ScreenTextMetrics(const TFont& font);
SIZE TextExtent(const TFont& font, const std::string& text);
// `text` laid out in `font` on the screen, as a label lays it out to paint it.
TTextLayout ScreenTextLayout(const TFont& font, const std::string& text, int wrapWidth = 0);
