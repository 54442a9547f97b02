#include "Graphics.h"

#include "pure/Exceptions.h"

#include <map>

COLORREF ColorToRGB(TColor color) {
    // The high bit marks a system colour and the low byte is its index: 0x8000000F asks for index
    // 15, COLOR_BTNFACE.
    if (color & 0x80000000UL)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color);
}

HBRUSH ColorBrush(TColor color) {
    if (color & 0x80000000UL)
        return GetSysColorBrush(static_cast<int>(color & 0xFF));
    // Forms of this program use a handful of colours for their whole life.
    static std::map<TColor, HBRUSH> solidBrushes;
    // One brush per colour is kept and shared, so callers must not delete it. A failed creation
    // leaves null in the map, and the next call tries again.
    HBRUSH& brush = solidBrushes[color];
    if (!brush)
        brush = CreateSolidBrush(static_cast<COLORREF>(color));
    return brush;
}

// The handle is left out: each TFont owns its own and creates it when first asked.
TFont::TFont(const TFont& other)
    : Name(other.Name), Height(other.Height), Charset(other.Charset), Color(other.Color),
      Underline(other.Underline) {}

TFont& TFont::operator=(const TFont& other) {
    Name = other.Name;
    Height = other.Height;
    Charset = other.Charset;
    Color = other.Color;
    Underline = other.Underline;
    Changed();
    return *this;
}

HFONT TFont::Handle() const {
    if (!handle_) {
        LOGFONTA logFont{};
        logFont.lfHeight = Height;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfUnderline = Underline ? TRUE : FALSE;
        logFont.lfCharSet = Charset;
        logFont.lfQuality = DEFAULT_QUALITY;
        // Cuts the name to 31 characters and a terminator, the most lfFaceName holds.
        lstrcpynA(logFont.lfFaceName, Name.c_str(), LF_FACESIZE);
        HFONT font = CreateFontIndirectA(&logFont);
        if (!font) {
            const DWORD error = GetLastError();
            throw EOutOfResources("Cannot create font " + Name, error);
        }
        handle_.reset(font);
    }
    return handle_.get();
}

namespace {

// A screen device context with `font` selected, released on scope exit.
class ScreenContext {
public:
    explicit ScreenContext(const TFont& font) : dc_(GetDC(nullptr)) {
        if (!dc_)
            throw EOutOfResources("Cannot get the screen's device context", GetLastError());
        previous_ = SelectObject(dc_, font.Handle());
    }
    ~ScreenContext() {
        // The font must be out of the context before its owner may delete it.
        SelectObject(dc_, previous_);
        ReleaseDC(nullptr, dc_);
    }
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace

SIZE TextExtent(const TFont& font, const std::string& text) {
    ScreenContext dc(font);
    SIZE size{};
    GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

TTextLayout ScreenTextLayout(const TFont& font, const std::string& text, int wrapWidth) {
    ScreenContext dc(font);
    return TTextLayout(dc.Get(), text, wrapWidth);
}

int DigitHeight(const TFont& font) {
    return static_cast<int>(TextExtent(font, "0").cy);
}

TEXTMETRICA ScreenTextMetrics(const TFont& font) {
    ScreenContext dc(font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.Get(), &metrics);
    return metrics;
}
