#pragma once

#include "core/plan/series.h"

#include <QList>
#include <QString>
#include <QStringList>

// A colour of the plate's shading, red, green and blue from 0 to 255: the
// core paints nothing; the window and the report make their colours of it.
struct ShadeColour
{
    int red = 255;
    int green = 255;
    int blue = 255;

    bool operator==(const ShadeColour &other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// How many hues the series take in turn, from a palette that readers with
// the common colour-vision deficiencies still tell apart.
constexpr int seriesHueCount = 7;

// How a well is shaded, shared by the drawn plate and the printed report:
// its series' hue (0 to seriesHueCount - 1) mixed with white by its fill
// level (100 full). A level of 0 or less (a blank, a negative or no
// concentration) is the white of an empty well; any level above 0 keeps a
// clear tint of the hue, so that the weakest well never looks empty.
ShadeColour shadeColour(double level, int hue);

// How a series spreads its concentrations over the colours: evenly by
// their differences, or evenly by their ratios.
enum class ShadingScale { Linear, Logarithmic };

// What the legend shows of one series: its colours from the lowest to the
// highest concentration above 0, on its scale.
struct SeriesShading
{
    QString dilutionName;
    QString unit;
    ShadingScale scale = ShadingScale::Linear;
    double lowest = 0;
    double highest = 0;
    // the fill level of the lowest concentration; the highest is at 100
    double lowestLevel = 0;
    // the series' hue, by its place among the plate's series
    int hue = 0;

    // what the legend says of it: "Lysozyme: 12.5 ng/ul to 100 ng/ul"
    QString legendText() const;

    bool operator==(const SeriesShading &other) const;
    bool operator!=(const SeriesShading &other) const { return !(*this == other); }
};

// The plate's shading: a fill level and a hue for each row, in the rows'
// order (rows of no series at level 0), and the scale of each series, in
// the series' order.
struct PlateShading
{
    QList<double> levels;
    QList<int> hues;
    QList<SeriesShading> legend;

    // the colour of a row's well
    ShadeColour colour(int row) const { return shadeColour(levels.at(row), hues.at(row)); }
};

// The scale that steps most evenly through these concentrations.
ShadingScale shadingScale(const QList<double> &concentrations);

// Each row's fill level, by its own series only, so that series of other
// strengths or units never shade each other.
QList<double> fillLevels(const QList<SeriesRow> &rows);
// the same, for rows whose series were found already, with their legend
PlateShading plateShading(const QList<SeriesRow> &rows, const QList<Series> &found);
QList<double> fillLevels(const QList<SeriesRow> &rows, const QList<Series> &found);

// What a well shows of its concentration: three significant digits and the
// unit the well holds, such as "3.70 uM" or "370 nM".
QString concentrationLabel(double concentration, const QString &unit);
// the label of a row's well: its concentration, or nothing for a well that
// holds no number
QString wellLabel(const SeriesRow &row);
// The label's words on at most lineCount lines of charactersPerLine
// characters, as many words to a line as fit. A word is never cut: a label
// with a word too long, or more lines than there is room for, shows nothing.
QStringList labelLines(const QString &label, int charactersPerLine, int lineCount);

