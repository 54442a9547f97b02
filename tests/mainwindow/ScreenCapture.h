// What the screen shows in a rectangle, read back from the display.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class ScreenCapture {
public:
    // `area` in screen coordinates.
    explicit ScreenCapture(const RECT& area);

    COLORREF Pixel(int x, int y) const;
    // Writes a 24-bit BMP file; false if it could not.
    bool SaveBmp(const std::string& path) const;

private:
    int width_;
    int height_;
    int stride_;
    // Rows from the bottom up, three bytes a pixel in blue, green, red order, as BMP keeps them.
    std::vector<std::uint8_t> rows_;
};
