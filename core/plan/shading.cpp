#include "core/plan/shading.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// How unevenly a list of steps runs: the spread of the steps against the
// largest of them, 0 when all are equal.
double unevenness(const QList<double> &steps)
{
    const auto [smallest, largest] = std::minmax_element(steps.cbegin(), steps.cend());
    return *largest > 0 ? (*largest - *smallest) / *largest : 0;
}

// The concentrations above 0 that the rows hold, each once, lowest first.
QList<double> distinctAboveZero(const QList<SeriesRow> &rows)
{
    QList<double> values;
    for (const SeriesRow &row : rows) {
        const double value = row.concentration.toDouble();
        if (value > 0 && std::isfinite(value))
            values.append(value);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

SeriesShading shadingOf(const Series &series)
{
    SeriesShading shading;
    shading.dilutionName = series.dilutionName();
    shading.unit = series.rows.value(0).concentrationUnit;
    const QList<double> values = distinctAboveZero(series.rows);
    if (values.isEmpty())
        return shading;
    shading.scale = shadingScale(values);
    shading.lowest = values.first();
    shading.highest = values.last();
    // On a logarithmic scale the lowest concentration is one even step
    // above white, as far from a blank as from its neighbour.
    shading.lowestLevel = shading.scale == ShadingScale::Logarithmic ? 100.0 / values.size()
                                                                     : shading.lowest * 100 / shading.highest;
    return shading;
}

double levelOf(double concentration, const SeriesShading &shading)
{
    if (shading.scale == ShadingScale::Linear) {
        // Never below a small positive floor, so that a series of blanks
        // stays white rather than dividing by 0.
        return concentration * 100 / std::max(shading.highest, 0.01);
    }
    if (!(concentration > 0))
        return 0;
    const double span = std::log(shading.highest / shading.lowest);
    return shading.lowestLevel + (100 - shading.lowestLevel) * std::log(concentration / shading.lowest) / span;
}

} // namespace

ShadeColour shadeColour(double level, int hue)
{
    // Orange, sky blue, bluish green, vermilion, blue, reddish purple and
    // yellow: hues kept apart by colour-blind readers as well.
    static const ShadeColour hues[seriesHueCount] = {{230, 159, 0},  {86, 180, 233}, {0, 158, 115},
                                                     {213, 94, 0},   {0, 114, 178},  {204, 121, 167},
                                                     {240, 228, 66}};
    // Negative concentrations give levels below 0: such a well is white,
    // an overfull one full.
    if (!(level > 0))
        return ShadeColour();
    // The weakest well is a quarter of the way from white to its hue.
    constexpr double faintest = 0.25;
    const double share = faintest + (1 - faintest) * std::min(level, 100.0) / 100;
    const ShadeColour &full = hues[((hue % seriesHueCount) + seriesHueCount) % seriesHueCount];
    auto mixed = [share](int component) { return int(std::lround(255 - (255 - component) * share)); };
    return {mixed(full.red), mixed(full.green), mixed(full.blue)};
}

QString SeriesShading::legendText() const
{
    // A series of an imported grid may have no name; it is still one.
    const QString name = dilutionName.isEmpty() ? QCoreApplication::translate("SeriesShading", "(no name)")
                                                : dilutionName;
    const QString range = QCoreApplication::translate("SeriesShading", "%1: %2 to %3")
                                  .arg(name, concentrationLabel(lowest, unit), concentrationLabel(highest, unit));
    return scale == ShadingScale::Logarithmic ? QCoreApplication::translate("SeriesShading", "%1, log scale").arg(range)
                                              : range;
}

bool SeriesShading::operator==(const SeriesShading &other) const
{
    return dilutionName == other.dilutionName && unit == other.unit && scale == other.scale
            && lowest == other.lowest && highest == other.highest && lowestLevel == other.lowestLevel
            && hue == other.hue;
}

// A dilution made by a constant ratio (1:3 at each step) spreads its
// concentrations over orders of magnitude: shaded by their share of the
// highest, all but the top few would look white. Its ratios between
// neighbours are even where its differences are not, and the other way
// round for a series made in equal steps; whichever runs more evenly is the
// scale that gives each step an even share of the colours. Two values or
// fewer step evenly either way and keep the plain share of the highest.
ShadingScale shadingScale(const QList<double> &concentrations)
{
    if (concentrations.size() < 3)
        return ShadingScale::Linear;
    QList<double> differences;
    QList<double> ratios;
    for (int k = 1; k < concentrations.size(); ++k) {
        differences.append(concentrations.at(k) - concentrations.at(k - 1));
        ratios.append(std::log(concentrations.at(k) / concentrations.at(k - 1)));
    }
    return unevenness(ratios) < unevenness(differences) ? ShadingScale::Logarithmic : ShadingScale::Linear;
}

QList<double> fillLevels(const QList<SeriesRow> &rows)
{
    return fillLevels(rows, findSeries(rows));
}

QList<double> fillLevels(const QList<SeriesRow> &rows, const QList<Series> &found)
{
    return plateShading(rows, found).levels;
}

PlateShading plateShading(const QList<SeriesRow> &rows, const QList<Series> &found)
{
    PlateShading shading;
    QHash<QString, double> levelOfWell;
    QHash<QString, int> hueOfWell;
    for (const Series &series : found) {
        SeriesShading scale = shadingOf(series);
        scale.hue = shading.legend.size() % seriesHueCount;
        shading.legend.append(scale);
        for (const SeriesRow &row : series.rows) {
            levelOfWell.insert(row.well, levelOf(row.concentration.toDouble(), scale));
            hueOfWell.insert(row.well, scale.hue);
        }
    }
    shading.levels.reserve(rows.size());
    shading.hues.reserve(rows.size());
    for (const SeriesRow &row : rows) {
        shading.levels.append(levelOfWell.value(row.well, 0));
        shading.hues.append(hueOfWell.value(row.well, 0));
    }
    return shading;
}

QString concentrationLabel(double concentration, const QString &unit)
{
    if (!std::isfinite(concentration))
        return QString();
    QString number = QStringLiteral("0");
    if (concentration != 0) {
        // Rounded to three significant digits first: 9.996 is "10.0", not "10.00".
        const int magnitude = int(std::floor(std::log10(std::fabs(concentration))));
        const double unitOfLast = std::pow(10.0, magnitude - 2);
        const double rounded = std::round(concentration / unitOfLast) * unitOfLast;
        const int shownMagnitude = int(std::floor(std::log10(std::fabs(rounded))));
        number = QString::number(rounded, 'f', std::max(0, 2 - shownMagnitude));
    }
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

QString wellLabel(const SeriesRow &row)
{
    bool number = false;
    const double concentration = row.concentration.toDouble(&number);
    return number && row.holdsSeries() ? concentrationLabel(concentration, row.concentrationUnit) : QString();
}

QStringList labelLines(const QString &label, int charactersPerLine, int lineCount)
{
    QStringList lines;
    for (const QString &word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.size() > charactersPerLine)
            return {};
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= charactersPerLine)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines.append(word);
    }
    return lines.size() <= lineCount ? lines : QStringList();
}
