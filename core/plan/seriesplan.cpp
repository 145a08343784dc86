/*
 * Works out for each series its dilution plan, any refusal, the liquid operations and the well
 * targets, then turns finished plans into text. Planning several series carries one running set of
 * bench places through the loop, so where a series stands depends on those before it. The text
 * functions read the stored results and plan nothing again.
 */
#include "core/plan/seriesplan.h"

#include "core/plan/proceduretext.h"
#include "core/plan/planoperations.h"

namespace {

SeriesPlan planned(const Series &one, const SeriesPlaces &places, const PipettingLimits &limits)
{
    SeriesPlan made{one, planDilution(one.inputs, one.molarMass, limits), QString(), {}, {}, {}};
    // Judged from the plan just made. A refusal does not stop the steps below, so a refused plan
    // has its operations and targets filled in too.
    made.refusal = seriesRefusal(one, made.plan);
    made.operations = serialOperations(one.inputs, made.plan, places, limits);
    made.directOperations = directOperations(one, places.series, limits.labware);
    made.targets = wellTargets(one.inputs, made.plan, places.series, limits.labware);
    return made;
}

} // namespace

QString seriesRefusal(const Series &series, const DilutionPlan &plan)
{
    // A plan from a cell that holds no number would be made from a 0.
    const QStringList unreadable = unreadableNumberTexts(series.rows);
    return unreadable.isEmpty() ? planRefusal(series.inputs, plan) : unreadable.join(QLatin1Char('\n'));
}

QList<SeriesPlan> planSeries(const QList<Series> &series, const PipettingLimits &limits)
{
    QList<SeriesPlan> plans;
    // One mixing tube a series, or one for each level it serves; two
    // diluent places a series, and one more for each further tube of its
    // wells' diluent.
    SeriesPlaces places;
    for (const Series &one : series) {
        plans.append(planned(one, places, limits));
        const DilutionPlan &plan = plans.last().plan;
        // The places move on only after the series is planned, and for a refused one too: with one
        // mixing tube each, the third series starts two tubes further on.
        ++places.series;
        places.firstMixingTube += plan.mixingTubes();
        places.firstPreDilution += plan.preDilutions.size();
        places.firstDiluent += Diluent::Uses + plan.furtherWellsDiluents.size();
    }
    return plans;
}

SeriesPlan planOneSeries(const Series &series, const PipettingLimits &limits)
{
    return planned(series, SeriesPlaces(), limits);
}

QString proceduresText(const QList<SeriesPlan> &plans, bool headed)
{
    QStringList parts;
    for (const SeriesPlan &plan : plans) {
        const QString procedure =
                plan.refusal.isEmpty() ? procedureText(plan.series.inputs, plan.plan) : QString();
        if (!headed) {
            parts.append(procedure);
            continue;
        }
        // Passing the three texts in one call fills them in a single pass, so a dilution name
        // holding "%2" stays as typed.
        parts.append(QStringLiteral("== %1: %2\n%3")
                             .arg(plan.series.dilutionName(),
                                  plan.series.exportWells().join(QStringLiteral(", ")), procedure));
    }
    return parts.join(QStringLiteral("\n\n"));
}

// An entry can span several lines, as seriesRefusal joins unreadable cells with line breaks.
QStringList planRefusals(const QList<SeriesPlan> &plans)
{
    QStringList refusals;
    for (const SeriesPlan &plan : plans) {
        if (!plan.refusal.isEmpty())
            refusals.append(plan.refusal);
    }
    return refusals;
}
