/*
 * Plans each series, records why a plan cannot be used, and turns the plans into text. A plan
 * counts as usable when its refusal is empty, and both proceduresText and planRefusals go by that.
 */
#include "core/seriesplan.h"

QList<SeriesPlan> planSeries(const QList<Series> &series, const PipettingLimits &limits)
{
    QList<SeriesPlan> plans;
    for (const Series &one : series) {
        const DilutionPlan plan = planDilution(one.inputs, one.molarMass, limits);
        // A plan from a cell that holds no number would be made from a 0.
        const QStringList unreadable = unreadableNumberTexts(one.rows);
        // Unreadable cells take precedence over the plan's own refusal. A refused series still
        // gets an entry, so the plans match the series one to one.
        plans.append({one, plan, unreadable.isEmpty() ? planRefusal(one.inputs, plan) : unreadable.join('\n')});
    }
    return plans;
}

QString proceduresText(const QList<SeriesPlan> &plans, bool headed)
{
    QStringList parts;
    for (const SeriesPlan &plan : plans) {
        // A refused plan adds an empty procedure but keeps its place, and its heading if there is
        // one.
        const QString procedure =
                plan.refusal.isEmpty() ? procedureText(plan.series.inputs, plan.plan) : QString();
        if (!headed) {
            parts.append(procedure);
            continue;
        }
        // All three texts go into one arg call, so a "%1" inside a dilution name is not taken for
        // a placeholder.
        parts.append(QStringLiteral("== %1: %2\n%3")
                             .arg(plan.series.dilutionName(),
                                  plan.series.exportWells().join(QStringLiteral(", ")), procedure));
    }
    return parts.join(QStringLiteral("\n\n"));
}

// An empty list means every plan can be made, which Calculator tests before it sends anything.
QStringList planRefusals(const QList<SeriesPlan> &plans)
{
    QStringList refusals;
    for (const SeriesPlan &plan : plans) {
        if (!plan.refusal.isEmpty())
            refusals.append(plan.refusal);
    }
    return refusals;
}
