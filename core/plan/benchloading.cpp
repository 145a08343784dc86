/*
 * Adds up what the operations draw from each stock, buffer and vehicle place, then compares each
 * sum with what the place's labware type holds. loadRefusal() builds on benchLoads() and reports
 * the first place that overflows, under the label the robot knows.
 */
#include "core/plan/benchloading.h"

#include "core/plate/readablenumbers.h"
#include "core/plan/benchplaces.h"
#include "core/plan/dilutionplan.h"
#include "core/plan/pipettinglimits.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QHash>

QVector<BenchLoad> benchLoads(const LiquidOperations &operations, const PipettingLimits &limits)
{
    QVector<BenchLoad> loads;
    QHash<Place, int> index;
    for (const LiquidOperation &operation : operations) {
        const BenchPlaces::Role role = BenchPlaces::roleOf(operation.source.rack);
        // Diluents, mixes and pre-dilutions are made during the run, so draws from them are not
        // something to load.
        if (operation.kind != LiquidOperation::Kind::Transfer
            || (role != BenchPlaces::Role::Stock && role != BenchPlaces::Role::Buffer
                && role != BenchPlaces::Role::Vehicle))
            continue;
        auto found = index.constFind(operation.source);
        if (found == index.constEnd()) {
            // loads.size() is read before the append, so it is the new entry's position.
            found = index.insert(operation.source, loads.size());
            // The dead volume is counted once a place: two draws of 50 ul with 10 ul dead give
            // 110.
            loads.append({operation.source, limits.deadVolume});
        }
        loads[found.value()].volume += operation.volume;
    }
    return loads;
}

QString loadRefusal(const LiquidOperations &operations, const PipettingLimits &limits)
{
    const BenchLabware &labware = limits.labware;
    for (const BenchLoad &load : benchLoads(operations, limits)) {
        const BenchPlaces::Role role = BenchPlaces::roleOf(load.place.rack);
        const double holds = labware.placeCapacity(role);
        if (holds > 0 && load.volume > holds) {
            return QCoreApplication::translate("BenchLoading",
                                               "%1 %2 (%3) holds %4 ul, and the plan draws %5 ul from it with its "
                                               "dead volume: export fewer series at a time.")
                    .arg(labware.labelOf(load.place.rack), exportWellName(load.place.well), labware.typeOfRole(role),
                         procedureNumber(holds), procedureNumber(load.volume));
        }
    }
    return QString();
}
