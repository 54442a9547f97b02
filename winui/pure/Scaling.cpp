#include "Scaling.h"

#include <cmath>

namespace {

int Rounded(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

int ScaledFontHeight(int height, int density, int designDensity) {
    return Rounded(static_cast<double>(height) * density / designDensity);
}

int ScaledLength(int length, int measured, int designed) {
    return Rounded(static_cast<double>(length) * measured / designed);
}

TBounds ScaledBounds(const TBounds& bounds, int measured, int designed) {
    if (measured == designed)
        return bounds;
    const int left = ScaledLength(bounds.left, measured, designed);
    const int top = ScaledLength(bounds.top, measured, designed);
    const int right = ScaledLength(bounds.left + bounds.width, measured, designed);
    const int bottom = ScaledLength(bounds.top + bounds.height, measured, designed);
    return {left, top, right - left, bottom - top};
}
