#pragma once

#include "core/plan/pipettinglimits.h"
#include "core/plan/seriesplan.h"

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
    QStringList seriesWells; // the wells of the series it belongs to, in plate order

    // Says what is wrong and where, with the volume and the limit. Worded
    // only when asked: most findings of a large plate are never shown.
    QString text() const;

    // How text() words it. A finding of ready words says them as they are;
    // the others say what the volume is for, in words.
    enum class Wording { Given, NotFinite, Negative, BelowMinimum, AboveCapacity };
    Wording wording = Wording::Given;
    QString words;     // the whole text, or what the volume is for ("stock for the mix")
    QString where;     // the series' name to put before the well, or the whole place of a mixing tube
    QString container; // what the volume is above the capacity of ("well capacity")
    // a stock volume below the minimum: the power of ten to pre-dilute the
    // stock by and the diluted stock, or 0 when no pre-dilution helps
    double preDilution = 0;
    double dilutedStock = 0;
    QString stockUnit;

    // the same finding, bit for bit, in the same words
    bool operator==(const Finding &other) const;
};

// What each finding says, in the given order.
QStringList findingTexts(const QList<Finding> &findings);

// Whether two lists hold the same findings in the same order. The findings
// of one series share one list of its wells, so each pair of those lists is
// compared once rather than once per finding: a plate with a finding in
// each of its 1,536 wells compares in a time that grows with its wells, not
// with their square.
bool sameFindings(const QList<Finding> &a, const QList<Finding> &b);

// Checks the serial dilution of one series: the pre-dilutions and the mix
// against the minimum volume and the tube, every level of the mixing tube,
// every well's transfer and the buffer added after it, each volume compared
// in ul, and every finding naming the series and its wells. A plan with
// none of these is then proven: its operations are carried out as planned
// and as each output prints them, and whatever goes wrong is a finding.
QList<Finding> checkSeries(const SeriesPlan &planned, const PipettingLimits &limits);

// Checks each well of one series as a dilution of its own, straight from
// the stock, the vehicle and the buffer, as a direct transfer list
// pipettes it; a stock volume below the minimum comes with the
// pre-dilution that fixes it, and a vehicle share out of reach is said as
// for the serial plan. Then proves the direct operations as the transfer
// files print them.
QList<Finding> checkDirect(const SeriesPlan &planned, const PipettingLimits &limits);

// Plans one series and checks its serial dilution.
QList<Finding> checkPlateSeries(const Series &series, const PipettingLimits &limits);

// Checks the serial dilution of each plan, in the plans' order.
QList<Finding> checkPlans(const QList<SeriesPlan> &plans, const PipettingLimits &limits);
