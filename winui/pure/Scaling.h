// The arithmetic of adapting a stored layout to the screen, apart from any window.
#pragma once

struct TBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TBounds& other) const {
        return left == other.left && top == other.top && width == other.width &&
               height == other.height;
    }
};

// Every result is rounded to the nearest pixel and, where it would leave int's range, held at
// that range's end. The designed figures (`designDensity`, `designed`) are positive.

// A character height stored for `designDensity` pixels per inch, at `density`, rounded to
// the nearest pixel.
int ScaledFontHeight(int height, int density, int designDensity);

// Each edge (left, top, left + width, top + height) multiplied by measured ÷ designed and
// rounded to the nearest pixel; unchanged when the two heights are equal.
TBounds ScaledBounds(const TBounds& bounds, int measured, int designed);

// One length multiplied by measured ÷ designed, rounded to the nearest pixel.
int ScaledLength(int length, int measured, int designed);
