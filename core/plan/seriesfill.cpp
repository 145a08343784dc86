#include "core/plan/seriesfill.h"

#include "core/plate/plateformat.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The ratio of an exponential series: the (count-1)th root of max / min.
// A root that is a rounding step from a number of 15 significant digits
// whose powers reach the ratio is that number, so that 1 to 1000 over four
// wells steps by exactly 10 and 8 points 1:3 by exactly 3.
double exponentialFactor(double minVal, double maxVal, int count)
{
    const double ratio = maxVal / minVal;
    const double factor = std::pow(ratio, 1.0 / (count - 1));
    const double clean = QString::number(factor, 'g', 15).toDouble();
    const double reached = std::pow(clean, count - 1);
    return std::abs(reached - ratio) <= 4 * std::numeric_limits<double>::epsilon() * std::abs(ratio) ? clean
                                                                                                     : factor;
}

} // namespace

QList<double> seriesValues(FillMode mode, double minVal, double maxVal, int count)
{
    QList<double> values;
    if (count <= 0)
        return values;
    values.reserve(count);
    if (count == 1) {
        values.append(minVal);
        return values;
    }

    // The first and last wells hold exactly what was entered; the wells
    // between step from the first.
    if (mode == FillMode::Linear) {
        const double step = (maxVal - minVal) / (count - 1);
        for (int k = 0; k + 1 < count; ++k)
            values.append(k * step + minVal);
    } else {
        const double factor = exponentialFactor(minVal, maxVal, count);
        for (int k = 0; k + 1 < count; ++k)
            values.append(std::pow(factor, k) * minVal);
    }
    values.append(maxVal);
    return values;
}

QList<int> fillOrdered(QList<int> wells, FillOrder order, const PlateFormat &format)
{
    auto place = [order, columns = format.columns()](int well) {
        const int row = well / columns;
        const int column = well % columns;
        return order == FillOrder::RowByRow ? qMakePair(row, column) : qMakePair(column, row);
    };
    std::stable_sort(wells.begin(), wells.end(), [&place](int a, int b) { return place(a) < place(b); });
    return wells;
}

QList<QPair<int, double>> replicateFill(const QList<int> &wells, int replicates, FillOrder order,
                                        const PlateFormat &format, FillMode mode,
                                        double minVal, double maxVal)
{
    QList<QPair<int, double>> fill;
    if (replicates < 1 || wells.isEmpty() || wells.size() % replicates != 0)
        return fill;
    const QList<int> ordered = fillOrdered(wells, order, format);
    const QList<double> values = seriesValues(mode, minVal, maxVal, ordered.size() / replicates);
    for (int k = 0; k < ordered.size(); ++k)
        fill.append({ordered.at(k), values.at(k / replicates)});
    return fill;
}

QList<int> controlWells(const QList<int> &wells, int controls, FillOrder order, const PlateFormat &format)
{
    if (controls < 1 || controls >= wells.size())
        return {};
    return fillOrdered(wells, order, format).mid(wells.size() - controls);
}
