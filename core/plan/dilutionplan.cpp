#include "core/plan/dilutionplan.h"

#include "core/plate/converter.h"
#include "core/plate/tolerances.h"


#include <algorithm>
#include <cmath>

namespace {


// The levels of the series that the mixing tube serves, in order: every
// well but the blanks, which receive buffer only.
QVector<int> servedLevels(const DilutionInputs &in)
{
    QVector<int> served;
    for (int i = 0; i < in.concentrations.size(); ++i) {
        if (in.concentrations.at(i) != 0)
            served.append(i);
    }
    return served;
}

// What the tube must hold at each level it serves, in the volume unit,
// worked back from the last: each level serves its well and leaves a
// remainder that, diluted, makes the next level. The last remainder is the
// dead volume; one the next level is made from is at least the dead volume
// and the minimum volume, so that the tube is never drawn into its dead
// volume and no level is made from a remainder that cannot be measured.
// Where the buffer that dilutes a remainder would be below the minimum (two
// levels close together), the remainder is kept large enough for the
// buffer to be measured, and the surplus of the level made goes to waste.
QVector<double> levelVolumes(const DilutionInputs &in, const QVector<int> &served, double deadVolume, double keep,
                             double minimum)
{
    QVector<double> needed(served.size());
    for (int k = served.size() - 1; k >= 0; --k) {
        const int i = served.at(k);
        double left = deadVolume;
        if (k + 1 < served.size()) {
            const double next = needed.at(k + 1);
            const double ratio = in.concentrations.at(i) / in.concentrations.at(served.at(k + 1));
            left = std::max(keep, next / ratio);
            const double buffer = std::max(next, left * ratio) - left;
            if (ratio > 1 && buffer > bufferCutOff && buffer < minimum * (1 - Tolerance::unitRoundTrip))
                left = std::max(left, minimum / (ratio - 1));
        }
        needed[k] = in.wellVolumes.at(i) + left;
    }
    return needed;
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
    if (!(stock > 0) || !(minimum > 0) || stock >= minimum * (1 - Tolerance::unitRoundTrip))
        return;
    const int total = int(std::ceil(std::log10(minimum / stock) - Tolerance::unitRoundTrip));
    const int largestStage = int(std::floor(std::log10(limits.tubeCapacity / limits.minimumVolume) + Tolerance::unitRoundTrip));
    if (total < 1 || largestStage < 1)
        return;
    const double diluted = Converter::fromBaseVolume(plan->totalSubstance / (stockInCommon / std::pow(10.0, total)),
                                                     in.volumeUnit);
    if (diluted > plan->mixVolume() * (1 + Tolerance::convertedComparison))
        return;

    QList<int> stages;
    for (int left = total; left > 0; left -= stages.last())
        stages.append(std::min(largestStage, left));
    // From the mix back to the stock: each stage makes what the next takes,
    // and takes at least the minimum itself.
    const double deadVolume = limits.deadVolume / toUl;
    QList<PreDilution> made;
    double needed = diluted;
    for (int k = stages.size() - 1; k >= 0; --k) {
        const double factor = std::pow(10.0, stages.at(k));
        const double taken = std::max(minimum, (needed + deadVolume) / factor);
        if (taken * factor * toUl > limits.tubeCapacity * (1 + Tolerance::unitRoundTrip))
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
    // The stock tube gives only what the first stage takes.
    plan->totalAmount = Converter::fromBaseAmount(
            stockInCommon * Converter::toBaseVolume(made.first().taken, in.volumeUnit), plan->amountUnit);
}

// Whether every level the mixing tube holds fits it, as the checks compare.
bool levelsFitOneTube(const DilutionPlan &plan, double toUl, double capacity)
{
    for (const PlanStep &step : plan.steps) {
        for (double held : {step.prepared, step.remaining + step.bufferAdded}) {
            if (held * toUl > capacity * (1 + Tolerance::unitRoundTrip))
                return false;
        }
    }
    return true;
}

// Makes each level in a tube of its own, worked back from the last: a
// tube holds its well, what the next tube takes of it and the dead
// volume. What goes on to the next tube and the buffer that dilutes it are
// each at least the minimum (or the buffer none); a next level made larger
// for that keeps its surplus in its tube. The stock and the mix follow the
// first tube, itself made larger where its buffer could not be measured.
// Leaves the plan as it is where a level would not fit its tube either.
void makeTubePerLevel(const DilutionInputs &in, const QVector<int> &served, double toUl,
                      const PipettingLimits &limits, DilutionPlan *plan)
{
    const double deadVolume = limits.deadVolume / toUl;
    const double minimum = limits.minimumVolume / toUl;
    const int m = served.size();
    QVector<double> held(m);
    QVector<double> carried(m, 0); // into tube k from tube k-1
    for (int k = m - 1; k >= 0; --k) {
        const int i = served.at(k);
        held[k] = in.wellVolumes.at(i) + deadVolume;
        if (k + 1 < m) {
            const double ratio = in.concentrations.at(i) / in.concentrations.at(served.at(k + 1));
            double next = std::max(held.at(k + 1), minimum * ratio);
            const double buffer = next - next / ratio;
            if (buffer > bufferCutOff && buffer < minimum * (1 - Tolerance::unitRoundTrip))
                next = minimum * ratio / (ratio - 1);
            held[k + 1] = next;
            carried[k + 1] = next / ratio;
            held[k] += carried.at(k + 1);
        }
    }
    const double stockShare = plan->stockVolume / plan->mixVolume();
    double first = held.value(0);
    if (first * (1 - stockShare) > bufferCutOff && first * (1 - stockShare) < minimum * (1 - Tolerance::unitRoundTrip))
        first = minimum / (1 - stockShare);
    held[0] = first;
    for (double volume : held) {
        if (!(volume * toUl <= limits.tubeCapacity * (1 + Tolerance::unitRoundTrip)))
            return;
    }
    const double scale = first / plan->mixVolume();
    plan->totalSubstance *= scale;
    plan->totalAmount *= scale;
    plan->stockVolume *= scale;
    plan->tubePerLevel = true;
    int k = 0;
    for (PlanStep &step : plan->steps) {
        if (step.fromBuffer)
            continue;
        step.prepared = held.at(k);
        step.remaining = step.prepared - step.pipetted;
        step.discarded = 0;
        step.carried = k + 1 < m ? carried.at(k + 1) : 0;
        step.bufferAdded = k + 1 < m ? held.at(k + 1) - carried.at(k + 1) : 0;
        if (std::abs(step.bufferAdded) <= bufferCutOff || isRoundingNoise(step.bufferAdded, held.at(k + 1)))
            step.bufferAdded = 0;
        ++k;
    }
}

// A diluent of a share of vehicle for what is drawn from it: the dead
// volume on top, and made larger where a part of it would be below the
// minimum volume, so that both parts can be measured.
Diluent madeDiluent(double share, double drawn, double deadVolume, double minimum)
{
    Diluent made;
    // A share a rounding step from none or from all is that: a trace of
    // vehicle would otherwise call for a tube of no end.
    made.share = share < Tolerance::unitRoundTrip ? 0 : share > 1 - Tolerance::unitRoundTrip ? 1 : share;
    if (!(drawn > 0))
        return made;
    double total = drawn + deadVolume;
    for (double part : {made.share, 1 - made.share}) {
        if (part > 0 && total * part < minimum)
            total = minimum / part;
    }
    made.vehicle = total * made.share;
    made.buffer = total - made.vehicle;
    return made;
}

// With a vehicle, the diluents that keep every level at the wells' share:
// the pre-dilutions and the later levels are diluted at the wells' share,
// and the mix at the share that brings what it takes of the stock (or of
// the last pre-dilution) to the wells' share.
void planDiluents(const DilutionInputs &in, const PipettingLimits &limits, DilutionPlan *plan)
{
    if (in.vehicle.isEmpty())
        return;
    const double toUl = Converter::toMicrolitres(1, in.volumeUnit);
    const double deadVolume = limits.deadVolume / toUl;
    const double minimum = limits.minimumVolume / toUl;
    const double inStock = in.vehicleInStock / 100;
    const double inWells = in.vehicleInWells / 100;

    // What each tube of the wells' diluent serves. The draws fill the
    // tubes in their order, a tube at a time: the next tube begins where a
    // draw would take the one before past its capacity, dead volume kept,
    // so that each draw comes whole from one tube.
    QVector<double> forWells{0};
    auto drawn = [&](double volume) {
        if (volume > 0 && forWells.last() > 0
            && (forWells.last() + volume + deadVolume) * toUl > limits.tubeCapacity * (1 + Tolerance::unitRoundTrip))
            forWells.append(0);
        forWells.last() += volume;
        return forWells.size() - 1;
    };
    double mixSource = inStock; // the share of what the mix takes its stock from
    for (PreDilution &stage : plan->preDilutions) {
        stage.diluentTube = drawn(stage.buffer);
        mixSource = (stage.taken * mixSource + stage.buffer * inWells) / (stage.taken + stage.buffer);
    }
    for (PlanStep &step : plan->steps)
        step.diluentTube = drawn(step.fromBuffer ? step.pipetted : std::max(0.0, step.bufferAdded));

    // The top level's share from the stock alone, whatever pre-dilutes it.
    const PlanStep *top = nullptr;
    for (const PlanStep &step : plan->steps) {
        if (!step.fromBuffer) {
            top = &step;
            break;
        }
    }
    const double fromStock = top == nullptr ? 0 : top->shareOfStock * inStock;
    plan->topVehicleFromStock = 100 * fromStock;
    // Compared with a margin: a share typed as reached is not refused for
    // the rounding of the volumes.
    plan->vehicleBelowTop = inWells < fromStock * (1 - Tolerance::unitRoundTrip);
    plan->vehicleAboveStock = inWells > inStock * (1 + Tolerance::unitRoundTrip);
    const double mixShare = plan->mixBuffer() > 0
            ? (plan->mixVolume() * inWells - plan->stockVolume * mixSource) / plan->mixBuffer()
            : 0;

    plan->diluents = {madeDiluent(std::min(1.0, std::max(0.0, mixShare)), plan->mixBuffer(), deadVolume, minimum),
                      madeDiluent(inWells, forWells.first(), deadVolume, minimum)};
    for (int tube = 1; tube < forWells.size(); ++tube)
        plan->furtherWellsDiluents.append(madeDiluent(inWells, forWells.at(tube), deadVolume, minimum));
}

} // namespace

DilutionPlan planDilution(const DilutionInputs &in, double molarMass, const PipettingLimits &limits)
{
    const int n = in.concentrations.size();
    const QString &unit = in.concentrationUnit;
    const QString &vol = in.volumeUnit;
    DilutionPlan plan;
    plan.commonUnit = Converter::baseUnit(unit);
    plan.amountUnit = Converter::amountUnit(unit);

    const double toUl = Converter::toMicrolitres(1, vol);
    const double deadVolume = limits.deadVolume / toUl;
    const double keep = std::max(deadVolume, limits.minimumVolume / toUl);
    const QVector<int> served = servedLevels(in);
    const int first = served.value(0, 0);
    const double firstInCommon = Converter::convert(in.concentrations.at(first), unit, plan.commonUnit, molarMass);
    const double minimum = limits.minimumVolume / toUl;
    const QVector<double> needed = levelVolumes(in, served, deadVolume, keep, minimum);
    const double stockInCommon = Converter::convert(in.stockConcentration, in.stockUnit, plan.commonUnit, molarMass);
    // A top level so near the stock that its buffer could not be measured
    // is made larger, so that it can; the surplus goes to waste with the
    // next level, or stays in the tube after the last.
    double firstVolume = needed.value(0, 0);
    const double bufferShare = 1 - firstInCommon / stockInCommon;
    if (firstVolume * bufferShare > bufferCutOff && firstVolume * bufferShare < minimum * (1 - Tolerance::unitRoundTrip))
        firstVolume = minimum / bufferShare;
    plan.totalSubstance = firstInCommon * Converter::toBaseVolume(firstVolume, vol);
    plan.totalAmount = Converter::fromBaseAmount(plan.totalSubstance, plan.amountUnit);

    plan.stockVolume = Converter::fromBaseVolume(plan.totalSubstance / stockInCommon, vol);
    plan.mixStockConcentration = in.stockConcentration;

    // Compared in one unit; the margin keeps a sample exactly as strong as
    // its stock from being flagged for the rounding of the conversions.
    plan.sampleAboveStock = Converter::convert(in.concentrations.at(0), unit, plan.commonUnit, molarMass)
            > stockInCommon * (1 + Tolerance::convertedComparison);
    plan.stockTooWeak = plan.stockVolume > firstVolume * (1 + Tolerance::convertedComparison);
    plan.allFinite = std::isfinite(plan.stockVolume) && std::isfinite(plan.totalAmount);

    double prepared = firstVolume;
    int level = 0;
    for (int i = 0; i < n; ++i) {
        PlanStep step;
        step.well = in.wellNames.at(i);
        step.concentration = in.concentrations.at(i);
        step.shareOfStock = Converter::convert(step.concentration, unit, plan.commonUnit, molarMass) / stockInCommon;
        step.pipetted = in.wellVolumes.at(i);
        step.fromBuffer = step.concentration == 0;
        if (!step.fromBuffer) {
            step.prepared = prepared;
            step.remaining = prepared - step.pipetted;
            plan.allFinite = plan.allFinite && std::isfinite(prepared);
            if (++level < served.size()) {
                const int next = served.at(level);
                // Never less than the next level needs: a rounding short of
                // it would be carried on, multiplied by every dilution after.
                prepared = std::max(needed.at(level),
                                    step.remaining * step.concentration / in.concentrations.at(next));
                const double buffer = prepared - step.remaining;
                if (!(std::abs(buffer) <= bufferCutOff) && !isRoundingNoise(buffer, prepared))
                    step.bufferAdded = buffer;
                // A remainder kept above what the next level needs would
                // carry its surplus on, growing by each dilution's factor:
                // what can be drawn of it goes to waste.
                // Drawn off only once the buffer is in: without an
                // addition the surplus is the level itself, and stays.
                const double surplus = prepared - needed.at(level);
                if (step.bufferAdded > 0 && surplus >= limits.minimumVolume / toUl * (1 - Tolerance::unitRoundTrip)
                    && !isRoundingNoise(surplus, prepared)) {
                    step.discarded = surplus;
                    prepared = needed.at(level);
                }
            }
        }
        plan.steps.append(step);
    }
    if (plan.allFinite && !levelsFitOneTube(plan, toUl, limits.tubeCapacity))
        makeTubePerLevel(in, served, toUl, limits, &plan);
    if (plan.allFinite)
        preDilute(in, limits, stockInCommon, &plan);
    planDiluents(in, limits, &plan);
    return plan;
}
