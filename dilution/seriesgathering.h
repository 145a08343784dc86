#pragma once

#include "dilution/dilutionplan.h"

#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// One row of the selection table as the pipetting calculation reads it.
struct SeriesRow
{
    QString well;
    QVariant concentration; // the cell as it stands: an empty cell holds no series
    double wellVolume = 0;
    double stockVolume = 0;
    double bufferVolume = 0;
    QString dilutionName;
    QString sample;
    QString buffer;
    QString concentrationUnit;
    QString volumeUnit;
    double stockConcentration = 0;
    QString stockUnit;
    double molarMass = 0;
};

// What the calculation of one series starts from, or why there is none.
struct GatheredSeries
{
    DilutionInputs inputs;
    double molarMass = 0;
    QString refusal; // empty when inputs hold exactly one series
};

// Whether two numbers read as the same cell: bit for bit, so that 0 and -0
// differ (they are written differently) and a NaN is the same as itself.
bool sameNumber(double a, double b);

// The rows of a table laid out like the plate table (a view of it, such as
// the selection table's proxy), top to bottom.
QList<SeriesRow> seriesRows(const QAbstractItemModel *table);

// Gathers the rows that hold a series (an empty Concentration cell holds
// none; 0 is a blank and counts), highest concentration first, rows of equal
// concentration in their given order. Rows that differ in sample, stock,
// series unit, volume unit or molar mass belong to more than one series and
// are refused with a text naming what differs.
GatheredSeries gatherSeries(const QList<SeriesRow> &rows);
