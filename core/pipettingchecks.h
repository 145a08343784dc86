#pragma once

#include "core/pipettinglimits.h"
#include "core/seriesplan.h"

#include <QList>
#include <QString>

// One volume that cannot be pipetted or does not fit, with its place: a
// well and a column of the plate table (the Well column for steps of the
// procedure), or the mixing tube.
struct Finding
{
    QString well;   // a well name, or empty for the mixing tube
    int column = 0; // the PlateColumn that holds the volume
    double volume = 0;
    double limit = 0;
    QString text;   // says what is wrong and where, with the volume and the limit
    QStringList seriesWells; // the wells of the series it belongs to, in plate order
};

// Checks the serial dilution of one series as the procedure prints it:
// the stock (or its pre-dilution) and buffer into the mixing tube, the mix
// against the tube, then every step's transfer, buffer addition and well. Every volume
// is compared in ul, and every finding names the series and its wells.
QList<Finding> checkSeries(const Series &series, const DilutionPlan &plan, const PipettingLimits &limits);

// Checks each well of one series as a dilution of its own, straight from
// the stock and the buffer, as a direct transfer list pipettes it; a stock
// volume below the minimum comes with the pre-dilution that fixes it.
QList<Finding> checkDirect(const Series &series, const PipettingLimits &limits);

// Plans one series and checks its serial dilution.
QList<Finding> checkPlateSeries(const Series &series, const PipettingLimits &limits);

// Checks the serial dilution of each plan, in the plans' order.
QList<Finding> checkPlans(const QList<SeriesPlan> &plans, const PipettingLimits &limits);

// Checks every series of the rows.
QList<Finding> checkPlate(const QList<SeriesRow> &rows, const PipettingLimits &limits);
