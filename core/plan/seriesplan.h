#pragma once

#include "core/plan/dilutionplan.h"
#include "core/plan/execution.h"
#include "core/plan/liquidoperation.h"
#include "core/plan/series.h"

#include <QHash>
#include <QList>
#include <QString>

// One series with the plan of its serial dilution and the liquid operations
// that carry it out, made once and read by every view: the procedure, the
// checks, the transfer lists, the worklists and the report.
struct SeriesPlan
{
    Series series;
    DilutionPlan plan;
    QString refusal; // why no procedure can be made, or empty when it can
    LiquidOperations operations;       // the serial dilution
    LiquidOperations directOperations; // each well straight from the stock and the buffer
    QHash<Place, WellTarget> targets;  // what each well is to end with
};

// Why no procedure can be made from the plan of a series: the cells of
// its wells that hold no number, or a volume that is not finite; empty
// when it can be made.
QString seriesRefusal(const Series &series, const DilutionPlan &plan);

// The plan of each series for the bench's limits, in the given order, each
// numbered on the bench by its place in the list.
QList<SeriesPlan> planSeries(const QList<Series> &series, const PipettingLimits &limits);

// The plan of one series, as the first on the bench.
SeriesPlan planOneSeries(const Series &series, const PipettingLimits &limits);

// The bench procedures of the plans. Headed, each plan stands under
// "== NAME: WELLS" (the wells in the given order, as the exports spell
// them) and the plans are parted by one empty line; a plan that cannot be
// made shows its heading only. Not headed, a single plan is its procedure.
QString proceduresText(const QList<SeriesPlan> &plans, bool headed);

// The reasons why plans cannot be made, one for each such plan.
QStringList planRefusals(const QList<SeriesPlan> &plans);
