/*
 * Computes the concentrations of a dilution series and deals them out to wells. replicateFill
 * sorts the wells with fillOrdered, gets one value per group of replicates from seriesValues, and
 * pairs the two lists by position. A request that cannot be met gives an empty list.
 */
#include "core/seriesfill.h"

#include "core/diagnostics.h"
#include "core/plateformat.h"

#include <algorithm>
#include <cmath>

QList<double> seriesValues(byte mode, double minVal, double maxVal, int count)
{
    QList<double> values;
    if (count <= 0)
        return values;
    values.reserve(count);

    if (mode == linearMode) {
        diagnostic() << "linear mode is set";
        // From 0 to 10 over 5 wells the step is 2.5. A single well would divide by zero, so its
        // step is set to 0.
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
    // From 1 to 1000 over 4 wells the factor is about 10, giving 1, 10, 100 and 1000. Each value
    // is computed from k, so rounding does not add up from well to well.
    for (int k = 0; k < count; ++k)
        values.append(std::pow(factor, k) * minVal);
    return values;
}

QList<int> fillOrdered(QList<int> wells, FillOrder order, const PlateFormat &format)
{
    // The pair is compared by its first part, then its second. With 12 columns, well 12 is row 1,
    // column 0: it follows well 1 row by row, but precedes it column by column.
    auto place = [order, columns = format.columns()](int well) {
        const int row = well / columns;
        const int column = well % columns;
        return order == FillOrder::RowByRow ? qMakePair(row, column) : qMakePair(column, row);
    };
    std::stable_sort(wells.begin(), wells.end(), [&place](int a, int b) { return place(a) < place(b); });
    return wells;
}

QList<QPair<int, double>> replicateFill(const QList<int> &wells, int replicates, FillOrder order,
                                        const PlateFormat &format, byte mode,
                                        double minVal, double maxVal)
{
    QList<QPair<int, double>> fill;
    // Testing replicates first keeps the remainder from dividing by zero. Ten wells in threes are
    // refused whole rather than filled in part.
    if (replicates < 1 || wells.isEmpty() || wells.size() % replicates != 0)
        return fill;
    const QList<int> ordered = fillOrdered(wells, order, format);
    const QList<double> values = seriesValues(mode, minVal, maxVal, ordered.size() / replicates);
    // Six wells with 3 replicates share two values: k from 0 to 2 takes the first, 3 to 5 the
    // second.
    for (int k = 0; k < ordered.size(); ++k)
        fill.append({ordered.at(k), values.at(k / replicates)});
    return fill;
}
