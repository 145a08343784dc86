#pragma once

#include "dilution/dilutionplan.h"
#include "dilution/seriesgathering.h"

#include <QList>
#include <QString>

// What the bench can do: the smallest volume a pipette takes and the most a
// well or the mixing tube holds, in ul. Kept in the settings.
struct PipettingLimits
{
    double minimumVolume = 0.5;
    double wellCapacity = 360;
    double tubeCapacity = 1500;

    static PipettingLimits load();
    void save() const;
    bool operator==(const PipettingLimits &other) const;
};

// One volume that cannot be pipetted or does not fit, with its place: a
// well and a column of the plate table (the Well column for steps of the
// procedure), or the mixing tube.
struct Finding
{
    QString well;   // a well name, or empty for the mixing tube
    int column = 0; // the PlateColumn that holds the volume
    double volume = 0;
    double limit = 0;
    QString text;   // says what is wrong, with the volume and the limit
    QStringList seriesWells; // the wells of the series it belongs to
};

// Checks one series before the bench: its rows as the table holds them,
// and the plan of its serial dilution. Every volume is compared in ul.
QList<Finding> checkSeries(const QList<SeriesRow> &rows, const DilutionInputs &in, const DilutionPlan &plan,
                           const PipettingLimits &limits);

// The series on a plate table, in the order of their first rows: rows that
// hold a concentration and share dilution name, sample, stock, units and
// molar mass are one series.
QList<QList<SeriesRow>> plateSeries(const QList<SeriesRow> &rows);

// Checks one series of plateSeries; each finding names the series' wells.
QList<Finding> checkPlateSeries(const QList<SeriesRow> &members, const PipettingLimits &limits);

// Checks every series on a plate table.
QList<Finding> checkPlate(const QList<SeriesRow> &rows, const PipettingLimits &limits);
