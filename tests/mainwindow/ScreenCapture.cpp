/*
 * Copies a rectangle of the screen into memory through GDI and keeps it in the row layout of a
 * 24-bit BMP file. The constructor does all the reading and throws if it fails, so an existing
 * object holds a complete picture. One header function describes the rows both to GDI and in the
 * file, which lets saving write them unconverted.
 */
#include "ScreenCapture.h"

#include <fstream>
#include <stdexcept>

namespace {

// A positive height means rows from the bottom up; Pixel relies on that order.
BITMAPINFOHEADER RowsHeader(int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    return header;
}

} // namespace

// Rows are padded to a multiple of four bytes: a width of 5 needs 15 and gets 16.
ScreenCapture::ScreenCapture(const RECT& area)
    : width_(area.right - area.left), height_(area.bottom - area.top),
      stride_((width_ * 3 + 3) & ~3),
      rows_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_)) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width_, height_);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const bool copied =
        BitBlt(memory, 0, 0, width_, height_, screen, area.left, area.top, SRCCOPY) != FALSE;
    // GetDIBits requires that the bitmap is not selected into a context.
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader = RowsHeader(width_, height_);
    const int lines = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height_), rows_.data(), &info,
                                DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Thrown only after the GDI objects are released, so a failure leaks none.
    if (!copied || lines != height_)
        throw std::runtime_error("cannot read the screen");
}

COLORREF ScreenCapture::Pixel(int x, int y) const {
    // Row 0 of the picture is the last one stored. Coordinates are not checked against the size.
    const auto at = static_cast<std::size_t>((height_ - 1 - y) * stride_ + x * 3);
    return RGB(rows_[at + 2], rows_[at + 1], rows_[at]);
}

bool ScreenCapture::SaveBmp(const std::string& path) const {
    const BITMAPINFOHEADER info = RowsHeader(width_, height_);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + rows_.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(rows_.data()),
              static_cast<std::streamsize>(rows_.size()));
    return static_cast<bool>(out);
}
