#include "dilution/calculator.h"

#include "core/converter.h"
#include "core/diagnostics.h"
#include "core/dilutionplan.h"
#include "core/seriesplan.h"

#include <QMessageBox>

Calculator::Calculator()
    : QWidget(nullptr)
{
}

void Calculator::calculateQuantities(const QStringList &wellNames, const QList<double> &wellConcentrations,
                                     const QList<double> &volumesOfWells, double stock,
                                     const QString &stockUnit, const QString &concentrationUnit,
                                     const QString &volumeUnit, double molarMass)
{
    if (volumeUnit.isEmpty()) {
        diagnostic() << "calculatequantities";
        warn(QStringLiteral("No data to crunch. Populate the table first! "));
        return;
    }
    if (wellConcentrations.isEmpty())
        return;

    Converter converter;
    concentrations = wellConcentrations;
    wellVolumes = volumesOfWells;
    stockConcentration = stock;
    Converter::molarMass = molarMass;
    diagnostic() << "molarMass" << molarMass;
    diagnostic() << Converter::baseUnit(concentrationUnit) << Converter::baseUnit(stockUnit);
    diagnostic() << "calculatequantities";

    const DilutionInputs inputs{wellNames, concentrations, wellVolumes, stockConcentration,
                                stockUnit, concentrationUnit, volumeUnit};
    const DilutionPlan plan = planDilution(inputs, limits);
    dilutionVolumes.clear();
    for (const PlanStep &step : plan.steps)
        dilutionVolumes.append(step.prepared);
    const QString refusal = planRefusal(inputs, plan);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    if (plan.sampleAboveStock) {
        warn(QStringLiteral("Your sample concentration (") + procedureNumber(concentrations.at(0))
             + QStringLiteral(") is \n greater than stock concentration(") + procedureNumber(stockConcentration)
             + QStringLiteral(")!"));
    }
    if (plan.stockTooWeak) {
        warn(QStringLiteral("Your stock concentration is too small. Continue only if you can handle "
                            "negative volumes ;)"));
    }
    emit sendCalculationResults(procedureText(inputs, plan));
}

void Calculator::calculateSeveral(const QList<Series> &series)
{
    const QList<SeriesPlan> plans = planSeries(series, limits);
    const QStringList refusals = planRefusals(plans);
    if (!refusals.isEmpty()) {
        warn(refusals.join(QLatin1Char('\n')));
        return;
    }
    emit sendCalculationResults(proceduresText(plans, true));
}

void Calculator::warn(const QString &text)
{
    QMessageBox::warning(this, tr("Ooops!"), text);
}
