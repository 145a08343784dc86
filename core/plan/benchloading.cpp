#include "core/plan/benchloading.h"

#include "core/plan/benchplaces.h"
#include "core/plan/pipettinglimits.h"

#include <QHash>

QVector<BenchLoad> benchLoads(const LiquidOperations &operations, const PipettingLimits &limits)
{
    QVector<BenchLoad> loads;
    QHash<Place, int> index;
    for (const LiquidOperation &operation : operations) {
        const BenchPlaces::Role role = BenchPlaces::roleOf(operation.source.rack);
        if (operation.kind != LiquidOperation::Kind::Transfer
            || (role != BenchPlaces::Role::Stock && role != BenchPlaces::Role::Buffer
                && role != BenchPlaces::Role::Vehicle))
            continue;
        auto found = index.constFind(operation.source);
        if (found == index.constEnd()) {
            found = index.insert(operation.source, loads.size());
            loads.append({operation.source, limits.deadVolume});
        }
        loads[found.value()].volume += operation.volume;
    }
    return loads;
}
