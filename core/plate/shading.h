#pragma once

#include "core/plan/series.h"

#include <QList>
#include <QString>
#include <QStringList>

// How a well is shaded by its concentration, shared by the drawn plate and
// the printed report: the red component of the well's centre colour for its
// fill level (0 white, 100 full), kept within 0..255. Green and blue stay
// at 255, so a full well is cyan.
int shadingRed(double level);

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

    // what the legend says of it: "Lysozyme: 12.5 ng/ul to 100 ng/ul"
    QString legendText() const;

    bool operator==(const SeriesShading &other) const;
    bool operator!=(const SeriesShading &other) const { return !(*this == other); }
};

// The plate's shading: a fill level for each row, in the rows' order (rows
// of no series at 0), and the scale of each series, in the series' order.
struct PlateShading
{
    QList<double> levels;
    QList<SeriesShading> legend;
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

