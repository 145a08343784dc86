#include "core/plan/seriesplan.h"

#include "core/plan/planoperations.h"

namespace {

SeriesPlan planned(const Series &one, int index, int firstPreDilution, const PipettingLimits &limits)
{
    SeriesPlan made{one, planDilution(one.inputs, one.molarMass, limits), QString(), {}, {}, {}};
    made.refusal = seriesRefusal(one, made.plan);
    made.operations = serialOperations(one.inputs, made.plan, index, firstPreDilution, limits);
    made.directOperations = directOperations(one, index, limits.labware);
    made.targets = wellTargets(one.inputs, made.plan, index, limits.labware);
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
    int preDilutions = 0;
    for (const Series &one : series) {
        plans.append(planned(one, plans.size(), preDilutions, limits));
        preDilutions += plans.last().plan.preDilutions.size();
    }
    return plans;
}

SeriesPlan planOneSeries(const Series &series, const PipettingLimits &limits)
{
    return planned(series, 0, 0, limits);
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
        parts.append(QStringLiteral("== %1: %2\n%3")
                             .arg(plan.series.dilutionName(),
                                  plan.series.exportWells().join(QStringLiteral(", ")), procedure));
    }
    return parts.join(QStringLiteral("\n\n"));
}

QStringList planRefusals(const QList<SeriesPlan> &plans)
{
    QStringList refusals;
    for (const SeriesPlan &plan : plans) {
        if (!plan.refusal.isEmpty())
            refusals.append(plan.refusal);
    }
    return refusals;
}
