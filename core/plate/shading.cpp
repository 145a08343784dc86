#include "core/plate/shading.h"

#include <QHash>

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

QList<double> fillLevels(const QList<SeriesRow> &rows)
{
    return fillLevels(rows, findSeries(rows));
}

QList<double> fillLevels(const QList<SeriesRow> &rows, const QList<Series> &found)
{
    QHash<QString, double> levelOfWell;
    for (const Series &series : found) {
        // Never below a small positive floor, so that a series of blanks
        // stays white rather than dividing by 0.
        double highest = 0.01;
        for (const SeriesRow &row : series.rows)
            highest = std::max(highest, row.concentration.toDouble());
        for (const SeriesRow &row : series.rows)
            levelOfWell.insert(row.well, row.concentration.toDouble() * 100 / highest);
    }
    QList<double> levels;
    levels.reserve(rows.size());
    for (const SeriesRow &row : rows)
        levels.append(levelOfWell.value(row.well, 0));
    return levels;
}
