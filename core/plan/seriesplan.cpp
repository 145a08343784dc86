#include "core/plan/seriesplan.h"

#include "core/plan/planoperations.h"

namespace {

SeriesPlan planned(const Series &one, int index, int firstPreDilution, int firstDiluent,
                   const PipettingLimits &limits)
{
    SeriesPlan made{one, planDilution(one.inputs, one.molarMass, limits), QString(), {}, {}, {}};
    made.refusal = seriesRefusal(one, made.plan);
    made.operations = serialOperations(one.inputs, made.plan, index, firstPreDilution, firstDiluent, limits);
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
    // Two diluent places a series, and one more for each further tube of
    // its wells' diluent.
    int diluents = 0;
    for (const Series &one : series) {
        plans.append(planned(one, plans.size(), preDilutions, diluents, limits));
        preDilutions += plans.last().plan.preDilutions.size();
        diluents += Diluent::Uses + plans.last().plan.furtherWellsDiluents.size();
    }
    return plans;
}

SeriesPlan planOneSeries(const Series &series, const PipettingLimits &limits)
{
    return planned(series, 0, 0, 0, limits);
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
