// Pixels as they are on the screen, read back from the screen's device context, and saved
// as 24-bit BMP files for people to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace driver {

struct ScreenImage {
    int width = 0;
    int height = 0;
    // Rows of blue, green and red bytes, bottom row first, each padded to four bytes: the
    // layout of a BMP file.
    std::vector<std::uint8_t> bits;

    std::size_t Stride() const;
    COLORREF Pixel(int x, int y) const;
};

// What the screen shows in `area`, in screen coordinates; throws if it cannot be read.
ScreenImage CaptureScreen(const RECT& area);
// `icon` as the system draws it at `size` on a plain `background`.
ScreenImage DrawnIcon(HICON icon, int size, COLORREF background);
// Whether `piece` appears, pixel for pixel, with its top left corner inside `corners`.
bool ContainsAt(const ScreenImage& image, const ScreenImage& piece, const RECT& corners);

// Writes a 24-bit BMP file; false if it could not.
bool SaveBitmap(const ScreenImage& image, const std::string& path);
// `fileName` in the build's screenshots folder, made if it is missing.
std::string ScreenshotPath(const std::string& fileName);

} // namespace driver
