#include "core/seriesfill.h"

#include "core/diagnostics.h"

#include <cmath>

QList<double> seriesValues(byte mode, double minVal, double maxVal, int count)
{
    QList<double> values;
    if (count <= 0)
        return values;
    values.reserve(count);

    if (mode == linearMode) {
        diagnostic() << "linear mode is set";
        const double step = count == 1 ? 0.0 : (maxVal - minVal) / (count - 1);
        for (int k = 0; k < count; ++k)
            values.append(k * step + minVal);
        return values;
    }

    diagnostic() << "exponential mode is set";
    // For one well the exponent is infinite, but the factor is then only
    // raised to the power 0, so that well still receives minVal.
    const double factor = std::pow(maxVal / minVal, 1.0 / (count - 1));
    diagnostic() << "factor" << factor;
    for (int k = 0; k < count; ++k)
        values.append(std::pow(factor, k) * minVal);
    return values;
}
