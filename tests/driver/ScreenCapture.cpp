/*
 * Every picture comes from one routine: a caller's paint step draws into a memory bitmap, which is
 * then read back as 24-bit rows whatever the screen's own depth. Screen captures and drawn icons
 * therefore share one format and can be compared pixel by pixel, with no tolerance. The same rows
 * go unchanged into a BMP file behind two headers.
 */
#include "ScreenCapture.h"

#include "Driver.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace driver {

std::size_t ScreenImage::Stride() const {
    // Rounds the row up to a multiple of four: 16 pixels take 48 bytes and stay at 48, while 17
    // take 51 and become 52.
    return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

COLORREF ScreenImage::Pixel(int x, int y) const {
    // The top row is stored last: in a picture 10 high, y = 0 starts at 9 * Stride(). Nothing
    // checks the range, so x and y must lie inside the picture.
    const std::size_t at =
        static_cast<std::size_t>(height - 1 - y) * Stride() + static_cast<std::size_t>(x) * 3;
    return RGB(bits[at + 2], bits[at + 1], bits[at]);
}

namespace {

BITMAPINFOHEADER Header24(int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A positive height means bottom row first, which Pixel relies on.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    return header;
}

// Draws with `paint` into a bitmap like the screen's and reads the result back; `paint`
// tells whether it could draw.
template <class Paint> ScreenImage Rendered(int width, int height, Paint paint) {
    ScreenImage image;
    image.width = width;
    image.height = height;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen's context because a fresh memory context holds a monochrome bitmap, and
    // one compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const bool painted = paint(memory, screen);
    // The bitmap must be out of the context before GetDIBits reads it and before it can be
    // deleted.
    SelectObject(memory, previous);

    BITMAPINFO info{};
    info.bmiHeader = Header24(width, height);
    image.bits.resize(image.Stride() * static_cast<std::size_t>(height));
    const int lines = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), image.bits.data(),
                                &info, DIB_RGB_COLORS);

    // Everything is released before the check below, so a throw leaks no GDI object.
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // A picture of nothing would pass for a blank screen.
    if (!painted || lines != height)
        throw std::runtime_error("cannot read the screen");
    return image;
}

bool MatchesAt(const ScreenImage& image, const ScreenImage& piece, int left, int top) {
    for (int y = 0; y < piece.height; ++y)
        for (int x = 0; x < piece.width; ++x)
            if (image.Pixel(left + x, top + y) != piece.Pixel(x, y))
                return false;
    return true;
}

} // namespace

ScreenImage CaptureScreen(const RECT& area) {
    const int width = static_cast<int>(area.right - area.left);
    const int height = static_cast<int>(area.bottom - area.top);
    return Rendered(width, height, [&](HDC memory, HDC screen) {
        return BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    });
}

ScreenImage DrawnIcon(HICON icon, int size, COLORREF background) {
    return Rendered(size, size, [&](HDC memory, HDC) {
        const RECT all{0, 0, size, size};
        // The icon's transparent parts leave what is beneath them, so the background has to be
        // laid down first.
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        return DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL) != FALSE;
    });
}

bool ContainsAt(const ScreenImage& image, const ScreenImage& piece, const RECT& corners) {
    // The limits are exclusive and keep MatchesAt inside the image: with an image 100 wide and a
    // piece 16 wide, right is at most 85 and the last left tried is 84. A piece larger than the
    // image leaves no position to try, and the answer is false.
    const int right = std::min<int>(corners.right, image.width - piece.width + 1);
    const int bottom = std::min<int>(corners.bottom, image.height - piece.height + 1);
    for (int top = std::max<int>(corners.top, 0); top < bottom; ++top)
        for (int left = std::max<int>(corners.left, 0); left < right; ++left)
            if (MatchesAt(image, piece, left, top))
                return true;
    return false;
}

bool SaveBitmap(const ScreenImage& image, const std::string& path) {
    BITMAPINFOHEADER header = Header24(image.width, image.height);
    header.biSizeImage = static_cast<DWORD>(image.bits.size());
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    // The pixels follow both headers directly: 14 + 40 = 54 bytes.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(image.bits.data()),
              static_cast<std::streamsize>(image.bits.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers the
    // steps above.
    return static_cast<bool>(out);
}

std::string ScreenshotPath(const std::string& fileName) {
    const std::string folder = BuildDirectory() + "\\screenshots";
    // The result is ignored because the call also fails when the folder already exists.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + fileName;
}

} // namespace driver
