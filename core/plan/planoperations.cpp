/*
 * Turns a planned series into the ordered list of transfers and mixes that carries it out, and
 * rounds such a list to what an output prints. serialOperations() walks the plan from diluents
 * through pre-dilutions and mix to the wells, and hands each transfer to a SerialBuilder, which
 * tracks tube contents and puts in the mixes by itself. Because of that tracking, the calls must
 * come in the order the liquid moves. directOperations() needs no tracking: it works row by row
 * from the sources. Volumes enter in the series' or row's unit and leave in ul.
 */
#include "core/plan/planoperations.h"

#include "core/plate/readablenumbers.h"
#include "core/plan/benchplaces.h"
#include "core/plate/converter.h"
#include "core/plan/dilutionplan.h"
#include "core/plan/pipettinglimits.h"
#include "core/plan/series.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Six significant digits in fixed form, no fewer decimals than asked, and
// no trailing zeros beyond them.
QString fixedVolume(double ul, int leastDecimals)
{
    // NaN and infinity have no digit count, and the cast to int below could not hold one.
    if (!std::isfinite(ul))
        return QString::number(ul);
    // The power of ten of the first digit: 12.5 gives 1, so 4 decimals make six digits; 0.5 gives
    // -1, so 6 decimals. Zero is set apart because its logarithm is not finite.
    const int magnitude = ul == 0 ? 0 : int(std::floor(std::log10(std::abs(ul))));
    const int decimals = std::max(leastDecimals, 5 - magnitude);
    QString text = QString::number(ul, 'f', decimals);
    int end = text.size();
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        // With 12.5, "12.5000" ends as "12.5" for no least decimals and as "12.50" for two. A
        // point left bare, as in "100.", goes too.
        while (end > point + 1 + leastDecimals && text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end == point + 1)
            --end;
    }
    return text.left(end);
}

// Builds the operations of one serial dilution, keeping what each tube
// holds so that a tube is mixed before it is drawn from after an addition.
class SerialBuilder
{
public:
    // Keeps a reference to the limits, so they must outlive the builder.
    SerialBuilder(const PipettingLimits &bench, double toMicrolitres)
        : limits(bench)
        , toUl(toMicrolitres)
    {
    }

    // volumes in the series' volume unit
    void transfer(const Place &source, const Place &destination, double volume)
    {
        // Returning here also keeps a step that moves nothing from causing a mix.
        if (volume == 0)
            return;
        // The mix has to come before the draw is recorded, while the tube still holds its full
        // contents.
        if (contents.value(source) > 0 && unmixed.contains(source))
            mix(source);
        const double ul = volume * toUl;
        operations.append({LiquidOperation::Kind::Transfer, source, destination, ul});
        // Sources that were never filled here, such as the stock and the buffer, are not tracked
        // and have no contents to reduce.
        if (contents.contains(source))
            contents[source] -= ul;
        // Tested before the new volume is counted: the first liquid in an empty tube needs no mix,
        // a second one does.
        if (contents.value(destination) > 0)
            unmixed.insert(destination);
        contents[destination] += ul;
    }

    // Half of what the tube holds, at least the minimum volume, and never
    // into its dead volume.
    void mix(const Place &tube)
    {
        const double held = contents.value(tube);
        // A tube with 100 ul and a dead volume of 20 is mixed with 50; with a dead volume of 70
        // only 30 can be drawn, so 30 is used.
        const double volume = std::min(held - limits.deadVolume, std::max(limits.minimumVolume, held / 2));
        operations.append({LiquidOperation::Kind::Mix, tube, tube, volume});
        unmixed.remove(tube);
    }

    LiquidOperations operations;

private:
    const PipettingLimits &limits;
    const double toUl;
    QHash<Place, double> contents; // in ul, of every place filled so far
    QSet<Place> unmixed;
};

} // namespace

QString transferListVolume(double ul)
{
    return fixedVolume(ul, 0);
}

QString worklistVolume(double ul)
{
    return fixedVolume(ul, 2);
}

LiquidOperations asPrinted(const LiquidOperations &operations, PlanOutput output, const QString &volumeUnit)
{
    LiquidOperations printed = operations;
    const double toUl = Converter::toMicrolitres(1, volumeUnit);
    for (LiquidOperation &operation : printed) {
        switch (output) {
        case PlanOutput::Procedure:
            // The procedure prints in the series' unit, so the rounding happens in that unit and
            // the result is turned back into ul. Mixes get 0, as it gives them no volume.
            operation.volume = operation.kind == LiquidOperation::Kind::Mix
                    ? 0
                    : procedureNumber(operation.volume / toUl).toDouble() * toUl;
            break;
        case PlanOutput::TransferList:
            operation.volume = transferListVolume(operation.volume).toDouble();
            break;
        case PlanOutput::Worklist:
            operation.volume = worklistVolume(operation.volume).toDouble();
            break;
        }
    }
    return printed;
}

LiquidOperations serialOperations(const DilutionInputs &in, const DilutionPlan &plan, const SeriesPlaces &places,
                                  const PipettingLimits &limits)
{
    SerialBuilder build(limits, Converter::toMicrolitres(1, in.volumeUnit));
    const BenchLabware &bench = limits.labware;
    // Without a vehicle every use dilutes with the buffer itself; with one,
    // each diluent is made first, in a tube of its own (the wells' diluent
    // in as many as it fills).
    const RackShape diluentShape = bench.shapeOf(BenchPlaces::Role::Diluent);
    // Tubes are numbered on from the use, so the wells' further tubes take the places right after
    // their first; a use numbered above ForWells would collide with them.
    auto diluentTube = [&](int use, int tube) {
        return plan.hasVehicle() ? BenchPlaces::diluentTube(places.firstDiluent + use + tube, diluentShape)
                                 : BenchPlaces::buffer();
    };
    auto make = [&build](const Place &tube, const Diluent &made) {
        build.transfer(BenchPlaces::vehicle(), tube, made.vehicle);
        build.transfer(BenchPlaces::buffer(), tube, made.buffer);
    };
    for (int use = 0; use < plan.diluents.size(); ++use)
        make(diluentTube(use, 0), plan.diluents.at(use));
    // Tube 0 of the wells' diluent was made in the loop above, hence the offset of one into the
    // further ones.
    for (int tube = 1; tube <= plan.furtherWellsDiluents.size(); ++tube)
        make(diluentTube(Diluent::ForWells, tube), plan.furtherWellsDiluents.at(tube - 1));
    auto forWells = [&](int tube) { return diluentTube(Diluent::ForWells, tube); };
    const RackShape tubes = bench.shapeOf(BenchPlaces::Role::MixingTube);
    Place tube = BenchPlaces::mixingTube(places.firstMixingTube, tubes);
    Place source = BenchPlaces::stock(places.series, bench.shapeOf(BenchPlaces::Role::Stock));
    // Each stage draws from the one before: source starts as the stock and ends as the last
    // stage's tube, which then feeds the mix. Without stages the mix takes the stock itself.
    for (int k = 0; k < plan.preDilutions.size(); ++k) {
        const PreDilution &stage = plan.preDilutions.at(k);
        const Place stageTube = BenchPlaces::preDilution(places.firstPreDilution + k, tubes);
        build.transfer(source, stageTube, stage.taken);
        build.transfer(forWells(stage.diluentTube), stageTube, stage.buffer);
        source = stageTube;
    }
    build.transfer(source, tube, plan.stockVolume);
    build.transfer(diluentTube(Diluent::ForMix, 0), tube, plan.mixBuffer());
    int level = 0;
    for (const PlanStep &step : plan.steps) {
        build.transfer(step.fromBuffer ? forWells(step.diluentTube) : tube, BenchPlaces::well(step.well),
                       step.pipetted);
        // The well is served first, then the carried volume moves on. From here tube means the
        // next level's tube, so the buffer below goes there; with nothing carried it goes into the
        // remainder of the same tube.
        if (step.carried > 0) {
            const Place next = BenchPlaces::mixingTube(places.firstMixingTube + ++level, tubes);
            build.transfer(tube, next, step.carried);
            tube = next;
        }
        if (step.bufferAdded > 0)
            build.transfer(forWells(step.diluentTube), tube, step.bufferAdded);
        // Drawn from the tube that is current by now; if buffer has just joined liquid in it,
        // transfer() mixes it first.
        build.transfer(tube, BenchPlaces::waste(), step.discarded);
    }
    return build.operations;
}

LiquidOperations directOperations(const Series &series, int number, const BenchLabware &bench)
{
    LiquidOperations operations;
    const Place stock = BenchPlaces::stock(number, bench.shapeOf(BenchPlaces::Role::Stock));
    const Place buffer = BenchPlaces::buffer();
    for (const SeriesRow &row : series.rows) {
        const double toUl = Converter::toMicrolitres(1, row.volumeUnit);
        const Place well = BenchPlaces::well(row.well);
        // With a vehicle, the well's buffer is partly the vehicle.
        const double vehicle = directVehicleVolume(row);
        // Only an exact zero is left out, here and below; a negative volume still becomes an
        // operation.
        if (row.stockVolume != 0)
            operations.append({LiquidOperation::Kind::Transfer, stock, well, row.stockVolume * toUl});
        if (vehicle != 0)
            operations.append({LiquidOperation::Kind::Transfer, BenchPlaces::vehicle(), well, vehicle * toUl});
        if (row.bufferVolume - vehicle != 0)
            operations.append({LiquidOperation::Kind::Transfer, buffer, well, (row.bufferVolume - vehicle) * toUl});
    }
    return operations;
}

// For a 100 ul well at 1 percent vehicle, 0.5 ul of a stock in pure vehicle brings 0.5, so 0.5 is
// still to add. With 2 ul of that stock the difference is -1 and the result 0.
double directVehicleVolume(const SeriesRow &row)
{
    if (row.vehicle.isEmpty())
        return 0;
    return std::max(0.0, row.wellVolume * row.vehicleInWells / 100 - row.stockVolume * row.vehicleInStock / 100);
}

QHash<Place, WellTarget> wellTargets(const DilutionInputs &in, const DilutionPlan &plan, int series,
                                     const BenchLabware &bench)
{
    QHash<Place, WellTarget> targets;
    const double toUl = Converter::toMicrolitres(1, in.volumeUnit);
    const Place stock = BenchPlaces::stock(series, bench.shapeOf(BenchPlaces::Role::Stock));
    const bool vehicle = !in.vehicle.isEmpty();
    for (const PlanStep &step : plan.steps) {
        // The vehicle percentages become fractions, 0 without a vehicle. If two steps name the
        // same well, the later one's target stays.
        targets.insert(BenchPlaces::well(step.well),
                       {stock, step.shareOfStock, step.pipetted * toUl, vehicle ? in.vehicleInWells / 100 : 0,
                        vehicle ? in.vehicleInStock / 100 : 0});
    }
    return targets;
}
