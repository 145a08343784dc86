#include "dilution/calculator.h"

#include "core/diagnostics.h"
#include "core/dilutionplan.h"
#include "core/seriesplan.h"

#include <QMessageBox>

Calculator::Calculator()
    : QWidget(nullptr)
{
}

void Calculator::calculate(const QList<Series> &series)
{
    diagnostic() << "calculate" << series.size() << "series";
    // Rows with a concentration typed into the table but nothing else have
    // no volume unit: there is nothing to plan yet.
    for (const Series &one : series) {
        if (one.inputs.volumeUnit.isEmpty()) {
            warn(tr("No data to crunch. Populate the table first! "));
            return;
        }
    }

    const QList<SeriesPlan> plans = planSeries(series, limits);
    const QStringList refusals = planRefusals(plans);
    if (!refusals.isEmpty()) {
        warn(refusals.join(QLatin1Char('\n')));
        return;
    }
    // Several series have their findings listed; one series also says
    // these two in a box, as it always has.
    if (plans.size() == 1) {
        const SeriesPlan &only = plans.first();
        if (only.plan.sampleAboveStock) {
            warn(tr("Your sample concentration (%1) is \n greater than stock concentration(%2)!")
                         .arg(procedureNumber(only.series.inputs.concentrations.at(0)),
                              procedureNumber(only.series.inputs.stockConcentration)));
        }
        if (only.plan.stockTooWeak) {
            warn(tr("Your stock concentration is too small. Continue only if you can handle negative "
                    "volumes ;)"));
        }
    }
    emit sendCalculationResults(proceduresText(plans, plans.size() > 1));
}

void Calculator::warn(const QString &text)
{
    QMessageBox::warning(this, tr("Ooops!"), text);
}
