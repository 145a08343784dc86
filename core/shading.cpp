#include "core/shading.h"

#include <algorithm>
#include <cmath>

int shadingRed(double level)
{
    const double red = std::trunc(255 - 2.5 * level);
    // Negative concentrations give levels below 0 and would leave the
    // colour range; such a well is drawn white, an overfull one full cyan.
    if (std::isnan(red))
        return 255;
    return static_cast<int>(std::clamp(red, 0.0, 255.0));
}
