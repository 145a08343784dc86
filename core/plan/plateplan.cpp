/*
 * Turns plate rows into one result: the rows are grouped into series, the series are planned, and
 * refusals, cautions and findings are drawn from those plans. Each step reads what an earlier one
 * made, so their order matters. The bench text is worded from the plans only when asked for.
 */
#include "core/plan/plateplan.h"

#include "core/plate/readablenumbers.h"
#include "core/plan/platechecks.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Calculator", text);
}

QStringList cautionsOf(const SeriesPlan &only)
{
    QStringList cautions;
    if (only.plan.sampleAboveStock) {
        // Each with its unit: the two are often given in units of their own.
        const DilutionInputs &in = only.series.inputs;
        // findSeries puts the highest concentration first, so the one at 0 stands for the whole
        // series.
        cautions.append(tr("Your sample concentration (%1 %2) is \n greater than stock concentration(%3 %4)!")
                                .arg(procedureNumber(in.concentrations.at(0)), in.concentrationUnit,
                                     procedureNumber(in.stockConcentration), in.stockUnit));
    }
    if (only.plan.stockTooWeak)
        cautions.append(tr("Your stock concentration is too small. Continue only if you can handle negative "
                           "volumes ;)"));
    return cautions;
}

} // namespace

QString PlatePlan::procedures(bool headed) const
{
    return proceduresText(plans, headed);
}

PlatePlan planPlate(const QList<SeriesRow> &rows, const PipettingLimits &limits, PlateChecks *checks)
{
    PlatePlan made;
    made.rows = rows;
    const QList<Series> found = findSeries(rows);
    // One series without a volume unit marks the whole result incomplete, though the plans are
    // still made. With no series at all the flag stays false.
    for (const Series &one : found)
        made.incomplete = made.incomplete || one.inputs.volumeUnit.isEmpty();
    made.plans = planSeries(found, limits);
    made.refusals = planRefusals(made.plans);
    // Cautions go beside a procedure, so a refused plan gets none.
    if (made.plans.size() == 1 && made.refusals.isEmpty())
        made.cautions = cautionsOf(made.plans.first());
    if (checks)
        made.findings = checks->checkPlans(made.plans, limits);
    return made;
}

QString incompleteRefusal()
{
    return tr("No data to crunch. Populate the table first! ");
}
