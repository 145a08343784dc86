#include "core/plan/execution.h"

#include "core/plate/readablenumbers.h"
#include "core/plan/benchplaces.h"
#include "core/plan/dilutionplan.h"
#include "core/plan/pipettesteps.h"
#include "core/plate/wellnames.h"
#include "core/plate/tolerances.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {


QString tr(const char *text)
{
    return QCoreApplication::translate("Execution", text);
}

// Places sorted so that what is said of them comes in plate order.
QList<Place> inPlateOrder(QList<Place> places)
{
    std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        return a.rack != b.rack ? a.rack < b.rack : plateOrderLess(a.well, b.well);
    });
    return places;
}

QString placeName(const Place &place)
{
    return place.rack + QLatin1Char(' ') + exportWellName(place.well);
}

// What a place holds: its volume, the amount of each stock in it (in ul of
// that stock), and whether it was mixed since the last addition; and every
// volume that went in or out of it, whose rounding as printed is all that
// its volume may be off by.
struct Contents
{
    double volume = 0;
    QHash<Place, double> stocks;
    double vehicle = 0; // in ul
    bool mixed = true;
    double throughput = 0;

    // what the printed volumes may have left this place off by
    double printingSlack() const { return Tolerance::printedVolume * throughput; }
};

class Execution
{
public:
    Execution(const QHash<Place, WellTarget> &wellTargets, const PipettingLimits &bench,
              const QList<PipetteRange> &robotPipettes)
        : targets(wellTargets)
        , limits(bench)
        , pipettes(robotPipettes)
    {
        for (const WellTarget &target : wellTargets)
            stockVehicle.insert(target.stock, target.stockVehicleShare);
    }

    void run(const LiquidOperations &operations)
    {
        for (step = 0; step < operations.size(); ++step) {
            const LiquidOperation &operation = operations.at(step);
            checkOnRack(operation.source);
            checkOnRack(operation.destination);
            checkPipettes(operation.source, operation.volume);
            if (operation.kind == LiquidOperation::Kind::Mix)
                mix(operation.source, operation.volume);
            else
                transfer(operation.source, operation.destination, operation.volume);
        }
        step = -1;
        compareWells();
    }

    QVector<ExecutionFault> faults;

private:
    void fault(const Place &place, const QString &text) { faults.append({step, place, text}); }

    bool isSource(const Place &place) const
    {
        const BenchPlaces::Role role = BenchPlaces::roleOf(place.rack);
        return role == BenchPlaces::Role::Stock || role == BenchPlaces::Role::Buffer
                || role == BenchPlaces::Role::Vehicle;
    }

    // what must stay in a place when liquid is drawn from it
    double deadVolume(const Place &place) const
    {
        return BenchPlaces::roleOf(place.rack) == BenchPlaces::Role::Plate ? 0 : limits.deadVolume;
    }

    // What a place holds: the limit the user set, and no more than its
    // labware's type holds; a rack with a type holds what the type holds.
    double capacity(const Place &place) const
    {
        const BenchPlaces::Role role = BenchPlaces::roleOf(place.rack);
        const double typed = limits.labware.placeCapacity(role);
        if (role == BenchPlaces::Role::Plate)
            return typed > 0 ? std::min(typed, limits.wellCapacity) : limits.wellCapacity;
        return typed > 0 ? typed : limits.tubeCapacity;
    }

    // Whether a place is one of its rack's places; the plate's wells are
    // the plan's own.
    void checkOnRack(const Place &place)
    {
        const BenchPlaces::Role role = BenchPlaces::roleOf(place.rack);
        if (role == BenchPlaces::Role::Plate || role == BenchPlaces::Role::Waste || role == BenchPlaces::Role::Unknown)
            return;
        if (limits.labware.shapeOf(role).position(place.well) == 0)
            fault(place, tr("%1 is not a place of its rack").arg(placeName(place)));
    }

    // Whether one of the pipettes draws the volume of an operation.
    void checkPipettes(const Place &place, double volume)
    {
        if (pipettes.isEmpty()
            || std::any_of(pipettes.cbegin(), pipettes.cend(),
                           [volume](const PipetteRange &pipette) { return holds(pipette, volume); }))
            return;
        QStringList ranges;
        for (const PipetteRange &pipette : pipettes)
            ranges.append(tr("%1 takes %2 to %3").arg(pipette.name, ul(pipette.minimum), ul(pipette.maximum)));
        fault(place, tr("%1 is in no pipette's range (%2)").arg(ul(volume), ranges.join(QStringLiteral("; "))));
    }

    // Checks a draw of a volume from a place that is not a source, and
    // returns what it takes: what the place holds above its dead volume, at
    // most the volume; nothing when that falls short by more than the
    // rounding of the volumes that made it.
    double draw(const Place &place, Contents &held, double volume)
    {
        if (!(volume >= limits.minimumVolume * (1 - Tolerance::printedVolume)))
            fault(place, tr("%1 drawn from %2 is below the minimum pipetting volume of %3")
                                 .arg(ul(volume), placeName(place), ul(limits.minimumVolume)));
        const double available = held.volume - deadVolume(place);
        if (volume > available + held.printingSlack() + Tolerance::printedVolume * volume) {
            fault(place, tr("%1 drawn from %2, which holds %3 with a dead volume of %4")
                                 .arg(ul(volume), placeName(place), ul(held.volume), ul(deadVolume(place))));
            return 0;
        }
        if (!held.mixed)
            fault(place, tr("%1 is drawn from before it was mixed").arg(placeName(place)));
        held.throughput += volume;
        return std::min(volume, available);
    }

    void transfer(const Place &source, const Place &destination, double volume)
    {
        if (BenchPlaces::roleOf(source.rack) == BenchPlaces::Role::Unknown
            || BenchPlaces::roleOf(destination.rack) == BenchPlaces::Role::Unknown || isSource(destination)
            || BenchPlaces::roleOf(source.rack) == BenchPlaces::Role::Waste) {
            fault(destination, tr("%1 to %2 goes to no place on the bench").arg(placeName(source), placeName(destination)));
            return;
        }
        if (!std::isfinite(volume) || volume <= 0) {
            fault(source, tr("%1 to %2 moves %3").arg(placeName(source), placeName(destination), ul(volume)));
            return;
        }
        QHash<Place, double> moved;
        double movedVehicle = 0;
        if (isSource(source)) {
            if (!(volume >= limits.minimumVolume * (1 - Tolerance::printedVolume)))
                fault(source, tr("%1 drawn from %2 is below the minimum pipetting volume of %3")
                                      .arg(ul(volume), placeName(source), ul(limits.minimumVolume)));
            const BenchPlaces::Role role = BenchPlaces::roleOf(source.rack);
            if (role == BenchPlaces::Role::Stock) {
                moved.insert(source, volume);
                movedVehicle = volume * stockVehicle.value(source);
            } else if (role == BenchPlaces::Role::Vehicle) {
                movedVehicle = volume;
            }
        } else {
            Contents &from = contents[source];
            volume = draw(source, from, volume);
            if (volume <= 0)
                return;
            const double share = volume / from.volume;
            for (auto stock = from.stocks.begin(); stock != from.stocks.end(); ++stock) {
                const double amount = stock.value() * share;
                moved.insert(stock.key(), amount);
                stock.value() -= amount;
            }
            movedVehicle = from.vehicle * share;
            from.vehicle -= movedVehicle;
            from.volume -= volume;
        }

        // The waste takes whatever it is given and gives nothing back.
        if (BenchPlaces::roleOf(destination.rack) == BenchPlaces::Role::Waste)
            return;
        Contents &to = contents[destination];
        // Printed volumes may leave a remainder kept at the minimum a
        // rounding under it.
        if (to.volume > 0 && to.volume < limits.minimumVolume - to.printingSlack()
            && BenchPlaces::roleOf(destination.rack) != BenchPlaces::Role::Plate) {
            fault(destination, tr("liquid is added to %1 of %2, a remainder below the minimum pipetting volume of %3")
                                       .arg(ul(to.volume), placeName(destination), ul(limits.minimumVolume)));
        }
        if (to.volume > 0)
            to.mixed = false;
        to.volume += volume;
        to.vehicle += movedVehicle;
        to.throughput += volume;
        for (auto stock = moved.cbegin(); stock != moved.cend(); ++stock)
            to.stocks[stock.key()] += stock.value();
        if (to.volume > capacity(destination) + to.printingSlack())
            fault(destination, tr("%1 holds %2, above its capacity of %3")
                                       .arg(placeName(destination), ul(to.volume), ul(capacity(destination))));
    }

    // A mix draws the volume up and back, cycle after cycle; a mix of no
    // volume is one by hand, which draws nothing.
    void mix(const Place &place, double volume)
    {
        const BenchPlaces::Role role = BenchPlaces::roleOf(place.rack);
        if (role == BenchPlaces::Role::Unknown || role == BenchPlaces::Role::Waste || isSource(place)) {
            fault(place, tr("%1 is no place to mix").arg(placeName(place)));
            return;
        }
        Contents &held = contents[place];
        held.mixed = true;
        if (volume != 0)
            draw(place, held, volume);
    }

    void compareWells()
    {
        for (const Place &place : inPlateOrder(targets.keys())) {
            const Contents held = contents.value(place);
            const WellTarget &wanted = targets.value(place);
            if (!Tolerance::onTarget(held.volume, wanted.volume)) {
                fault(place, tr("well %1 ends with %2 instead of %3")
                                            .arg(exportWellName(place.well), ul(held.volume),
                                                 ul(wanted.volume)));
                continue;
            }
            for (auto stock = held.stocks.cbegin(); stock != held.stocks.cend(); ++stock) {
                if (stock.key() != wanted.stock && stock.value() > 0)
                    fault(place, tr("well %1 holds stock of %2, which is not its own")
                                                .arg(exportWellName(place.well), placeName(stock.key())));
            }
            // A well of no volume has no concentration to be off.
            if (wanted.volume == 0 && held.volume == 0)
                continue;
            const double share = held.volume > 0 ? held.stocks.value(wanted.stock) / held.volume : 0;
            if (!Tolerance::onTarget(share, wanted.shareOfStock)) {
                fault(place, wanted.shareOfStock == 0
                                  ? tr("blank well %1 ends holding stock").arg(exportWellName(place.well))
                                  : tr("well %1 ends at %2% of its target concentration")
                                            .arg(exportWellName(place.well))
                                            .arg(procedureNumber(100 * share / wanted.shareOfStock)));
            }
            const double vehicle = held.volume > 0 ? held.vehicle / held.volume : 0;
            if (!Tolerance::onTarget(vehicle, wanted.vehicleShare)) {
                fault(place, tr("well %1 ends at %2% vehicle instead of %3%")
                                     .arg(exportWellName(place.well), procedureNumber(100 * vehicle),
                                          procedureNumber(100 * wanted.vehicleShare)));
            }
        }
        for (const Place &place : inPlateOrder(contents.keys())) {
            if (BenchPlaces::roleOf(place.rack) == BenchPlaces::Role::Plate && !targets.contains(place))
                fault(place, tr("well %1 is in no plan and receives %2")
                                     .arg(exportWellName(place.well), ul(contents.value(place).volume)));
        }
    }

    const QHash<Place, WellTarget> &targets;
    const PipettingLimits &limits;
    const QList<PipetteRange> &pipettes;
    QHash<Place, Contents> contents;
    // the vehicle's share of each stock
    QHash<Place, double> stockVehicle;
    int step = -1;
};

} // namespace

QVector<ExecutionFault> executeOperations(const LiquidOperations &operations, const QHash<Place, WellTarget> &targets,
                                          const PipettingLimits &limits, const QList<PipetteRange> &pipettes)
{
    Execution execution(targets, limits, pipettes);
    execution.run(operations);
    return execution.faults;
}
