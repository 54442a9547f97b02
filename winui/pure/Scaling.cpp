#include "Scaling.h"

#include <climits>
#include <cmath>

namespace {

// A damaged description may store any bound or height: the products and edge sums are taken
// in double, and a result beyond int's range stops at its end instead of wrapping.
int Saturated(double value) {
    if (value <= INT_MIN)
        return INT_MIN;
    if (value >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(std::lround(value));
}

double Scaled(double length, int measured, int designed) {
    return length * measured / designed;
}

} // namespace

int ScaledFontHeight(int height, int density, int designDensity) {
    return Saturated(Scaled(height, density, designDensity));
}

int ScaledLength(int length, int measured, int designed) {
    return Saturated(Scaled(length, measured, designed));
}

TBounds ScaledBounds(const TBounds& bounds, int measured, int designed) {
    if (measured == designed)
        return bounds;
    const int left = ScaledLength(bounds.left, measured, designed);
    const int top = ScaledLength(bounds.top, measured, designed);
    const int right =
        Saturated(Scaled(static_cast<double>(bounds.left) + bounds.width, measured, designed));
    const int bottom =
        Saturated(Scaled(static_cast<double>(bounds.top) + bounds.height, measured, designed));
    return {left, top, Saturated(static_cast<double>(right) - left),
            Saturated(static_cast<double>(bottom) - top)};
}
