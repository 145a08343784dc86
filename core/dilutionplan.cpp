#include "core/dilutionplan.h"

#include "core/converter.h"
#include "core/diagnostics.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Volumes pass through base units; one exactly at a limit may come back a
// rounding step past it.
constexpr double rounding = 1e-9;

// Volume V(j) prepared for the next well: what remains of V(j-1) after its
// well is served, diluted from c(j-1) down to c(j).
double nextVolume(const DilutionInputs &in, double previousVolume, int j)
{
    if (in.concentrations.at(j) == 0)
        return 0;
    const double above = Converter::convert(in.concentrations.at(j - 1), in.stockUnit, in.concentrationUnit);
    const double below = Converter::convert(in.concentrations.at(j), in.stockUnit, in.concentrationUnit);
    return (previousVolume - in.wellVolumes.at(j - 1)) * above / below;
}

// The volume each well is prepared for: its own, and for the last well
// the tube serves, the dead volume besides.
QList<double> wellVolumesWithDeadVolume(const DilutionInputs &in, const PipettingLimits &limits)
{
    QList<double> volumes = in.wellVolumes;
    if (limits.deadVolume <= 0)
        return volumes;
    int lastServed = volumes.size() - 1;
    while (lastServed > 0 && in.concentrations.at(lastServed) == 0)
        --lastServed;
    if (lastServed >= 0)
        volumes[lastServed] += limits.deadVolume / Converter::toMicrolitres(1, in.volumeUnit);
    return volumes;
}

// Where the stock is too strong to pipette for the mix, dilutes it first
// by the smallest power of ten that brings its volume to the minimum, in
// as many stages as the mixing tube needs, each stage taking at least the
// minimum. Leaves the plan as it is where the diluted stock would not fit
// the mix or a stage would not fit the tube.
void preDilute(const DilutionInputs &in, const PipettingLimits &limits, double stockInCommon, DilutionPlan *plan)
{
    const double toUl = Converter::toMicrolitres(1, in.volumeUnit);
    const double minimum = limits.minimumVolume / toUl;
    const double stock = plan->stockVolume;
    if (!(stock > 0) || !(minimum > 0) || stock >= minimum * (1 - rounding))
        return;
    const int total = int(std::ceil(std::log10(minimum / stock) - rounding));
    const int largestStage = int(std::floor(std::log10(limits.tubeCapacity / limits.minimumVolume) + rounding));
    if (total < 1 || largestStage < 1)
        return;
    const double diluted = Converter::fromBaseVolume(plan->totalSubstance / (stockInCommon / std::pow(10.0, total)),
                                                     in.volumeUnit);
    if (diluted > plan->mixVolume() * (1 + 1e-12))
        return;

    QList<int> stages;
    for (int left = total; left > 0; left -= stages.last())
        stages.append(std::min(largestStage, left));
    // From the mix back to the stock: each stage makes what the next takes,
    // and takes at least the minimum itself.
    QList<PreDilution> made;
    double needed = diluted;
    for (int k = stages.size() - 1; k >= 0; --k) {
        const double factor = std::pow(10.0, stages.at(k));
        const double taken = std::max(minimum, needed / factor);
        if (taken * factor * toUl > limits.tubeCapacity * (1 + rounding))
            return;
        made.prepend({factor, taken, taken * factor - taken, 0});
        needed = taken;
    }
    double concentration = in.stockConcentration;
    for (PreDilution &stage : made) {
        concentration /= stage.factor;
        stage.concentration = concentration;
    }
    plan->preDilutions = made;
    plan->stockVolume = diluted;
    plan->mixStockConcentration = concentration;
}

} // namespace

QString procedureNumber(double value)
{
    return QString::number(value, 'g', 6);
}

QString shortestNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString planRefusal(const DilutionInputs &in, const DilutionPlan &plan)
{
    // A unit the converter does not know yields no usable volume; a
    // procedure made of them would read as plain buffer.
    if (plan.allFinite)
        return QString();
    return QCoreApplication::translate("Calculator",
                                       "The plan holds a volume that is not a finite number. Check the stock "
                                       "concentration and the units of the selected wells: stock %1 %2, series "
                                       "unit \"%3\", volume unit \"%4\".")
            .arg(procedureNumber(in.stockConcentration), in.stockUnit, in.concentrationUnit, in.volumeUnit);
}

DilutionPlan planDilution(const DilutionInputs &in, const PipettingLimits &limits)
{
    const int n = in.concentrations.size();
    const QString &unit = in.concentrationUnit;
    const QString &vol = in.volumeUnit;
    DilutionPlan plan;
    plan.commonUnit = Converter::baseUnit(unit);

    // The dead volume stays in the tube after the last well the tube serves
    // (a blank after it gets buffer only): the series is prepared as if that
    // well held it too.
    const QList<double> preparedFor = wellVolumesWithDeadVolume(in, limits);
    for (int i = 0; i < n; ++i) {
        plan.totalSubstance += Converter::convert(in.concentrations.at(i), unit, plan.commonUnit)
                * Converter::toBaseVolume(preparedFor.at(i), vol);
    }
    plan.amountUnit = Converter::amountUnit(unit);
    diagnostic() << "userQuantityUnit" << plan.amountUnit;
    plan.totalAmount = Converter::fromBaseAmount(plan.totalSubstance, plan.amountUnit);

    const double stockInCommon = Converter::convert(in.stockConcentration, in.stockUnit, plan.commonUnit);
    plan.stockVolume = Converter::fromBaseVolume(plan.totalSubstance / stockInCommon, vol);
    plan.mixStockConcentration = in.stockConcentration;

    const double firstInCommon = Converter::convert(in.concentrations.at(0), unit, plan.commonUnit);
    // Compared in one unit; the margin keeps a sample exactly as strong as
    // its stock from being flagged for the rounding of the conversions.
    plan.sampleAboveStock = firstInCommon > stockInCommon * (1 + 1e-12);
    const double firstVolumeInBase = plan.totalSubstance / firstInCommon;
    const double firstVolume = Converter::fromBaseVolume(firstVolumeInBase, vol);
    diagnostic() << "outUnit " << unit;
    diagnostic() << "ivCommon " << firstInCommon;
    diagnostic() << "commonInUnit " << plan.commonUnit;
    diagnostic() << "conc in common" << firstInCommon;
    diagnostic() << "inUnit " << in.stockUnit;
    diagnostic() << "iv " << firstVolumeInBase;
    diagnostic() << "volumeUnit " << vol;
    diagnostic() << "iv common " << firstVolumeInBase;
    diagnostic() << "iv  " << firstVolume;
    diagnostic() << "volumeUnit " << vol;
    plan.stockTooWeak = plan.stockVolume > firstVolume * (1 + 1e-12);
    plan.allFinite = std::isfinite(plan.stockVolume) && std::isfinite(plan.totalAmount);

    double prepared = firstVolume;
    for (int i = 0; i < n; ++i) {
        PlanStep step;
        step.well = in.wellNames.at(i);
        step.concentration = in.concentrations.at(i);
        step.prepared = prepared;
        step.pipetted = in.wellVolumes.at(i);
        step.remaining = prepared - step.pipetted;
        plan.allFinite = plan.allFinite && std::isfinite(prepared);
        if (i + 1 < n) {
            prepared = nextVolume(in, prepared, i + 1);
            const double buffer = prepared - step.remaining;
            // A blank is not made from the tube: what remains stays there.
            if (in.concentrations.at(i + 1) != 0 && !(std::abs(buffer) <= bufferCutOff))
                step.bufferAdded = buffer;
        }
        plan.steps.append(step);
    }
    if (plan.allFinite)
        preDilute(in, limits, stockInCommon, &plan);
    return plan;
}

DilutionPlan planDilution(const DilutionInputs &in, double molarMass, const PipettingLimits &limits)
{
    const double shared = Converter::molarMass;
    Converter::molarMass = molarMass;
    const DilutionPlan plan = planDilution(in, limits);
    Converter::molarMass = shared;
    return plan;
}

QString procedureText(const DilutionInputs &in, const DilutionPlan &plan)
{
    const int n = plan.steps.size();
    const QString &vol = in.volumeUnit;
    auto volume = [&vol](double value) { return procedureNumber(value) + vol; };

    QString text;
    for (int k = 0; k < plan.preDilutions.size(); ++k) {
        const PreDilution &stage = plan.preDilutions.at(k);
        text += (k == 0 ? QStringLiteral("Pre-dilute the stock 1:%1: mix %2 of stock solution")
                        : QStringLiteral("Pre-dilute again 1:%1: mix %2 of the last pre-dilution"))
                        .arg(QString::number(stage.factor, 'f', 0), volume(stage.taken))
                + QStringLiteral(" with %1 of buffer to get %2%3.\n")
                          .arg(volume(stage.buffer), procedureNumber(stage.concentration), in.stockUnit);
    }
    text += QCoreApplication::translate("Calculator", "Total stock consumption for this dilution is: ");
    text += procedureNumber(plan.totalAmount) + plan.amountUnit
            + (plan.commonUnit == QLatin1String("M") ? QStringLiteral("ol") : QString()) + QLatin1Char('\n');
    text += QStringLiteral("You will need  ") + volume(plan.stockVolume) + QStringLiteral(" of stock solution.\n");
    text += QStringLiteral("Add ") + volume(plan.mixBuffer())
            + QStringLiteral(" of buffer to get to the total liquid volume of ") + volume(plan.mixVolume())
            + QStringLiteral(" for all dilutions. ");
    text += QStringLiteral("\nNow: \n");

    for (int i = 0; i + 1 < n; ++i) {
        const PlanStep &step = plan.steps.at(i);
        text += QString::number(i + 1) + QStringLiteral(".) ");
        text += QStringLiteral("Pipette") + volume(step.pipetted) + QStringLiteral(" of liquid to well ")
                + step.well + QStringLiteral(". ");
        if (step.bufferAdded > 0) {
            text += QStringLiteral("Add ") + volume(step.bufferAdded) + QStringLiteral(" of buffer to the remaining ")
                    + volume(step.remaining) + QStringLiteral(".\n");
            text += QStringLiteral("You now have ") + volume(plan.steps.at(i + 1).prepared)
                    + QStringLiteral(" of liquid for the rest of the dilutions. Shake rattle and roll! \n");
        }
        text += QLatin1Char('\n');
    }

    if (n > 1) {
        const PlanStep &last = plan.steps.last();
        text += QString::number(n) + QStringLiteral(".)");
        if (last.prepared > 0) {
            text += QStringLiteral("Pipette ") + volume(last.pipetted) + QStringLiteral(" to well ") + last.well;
        } else if (last.prepared == 0) {
            // A blank: the last well receives buffer only.
            text += QStringLiteral("Pipette ") + volume(last.pipetted) + QStringLiteral("of buffer to well ")
                    + last.well;
        }
    }
    return text;
}
