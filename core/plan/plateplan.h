#pragma once

#include "core/plan/pipettingchecks.h"
#include "core/plan/seriesplan.h"

#include <QList>
#include <QString>
#include <QStringList>

class PlateChecks;

// Everything the program makes of some rows of the plate, made in one
// place: the plan of every series with its liquid operations, why a plan
// cannot be made, what cannot be pipetted, and the bench procedure. Calculate,
// the checks, every export, the report and the command line read it; the
// window alone turns its refusals and cautions into boxes.
struct PlatePlan
{
    QList<SeriesRow> rows;   // the rows it was made from, in plate order
    QList<SeriesPlan> plans; // one for each series, numbered on the bench in this order
    QList<Finding> findings; // of each plan's serial dilution, plan after plan, when checked
    // Rows with a concentration typed in and nothing else name no volume
    // unit: there is nothing to plan yet.
    bool incomplete = false;
    // why plans cannot be made, one line for each such plan
    QStringList refusals;
    // said beside the procedure of a single series: a sample above its stock,
    // a stock too weak to reach the first well
    QStringList cautions;

    // The bench procedures: headed, each series under "== NAME: WELLS".
    QString procedures(bool headed) const;
};

// Plans the series of the rows (in plate order) for the bench's limits.
// Checked against a record of checks, each plan has its findings, and a
// series whose rows read as they did at a recent check keeps the findings
// it had; without one, nothing is checked.
PlatePlan planPlate(const QList<SeriesRow> &rows, const PipettingLimits &limits, PlateChecks *checks = nullptr);

// What Calculate says when a plate's rows hold nothing to plan yet.
QString incompleteRefusal();
