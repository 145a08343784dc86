#include "core/seriesplan.h"

QList<SeriesPlan> planSeries(const QList<Series> &series, const PipettingLimits &limits)
{
    QList<SeriesPlan> plans;
    for (const Series &one : series) {
        const DilutionPlan plan = planDilution(one.inputs, one.molarMass, limits);
        plans.append({one, plan, planRefusal(one.inputs, plan)});
    }
    return plans;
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
