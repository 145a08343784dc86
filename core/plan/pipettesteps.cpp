#include "core/plan/pipettesteps.h"

#include "core/plan/pipettinglimits.h"
#include "core/plan/planoperations.h"
#include "core/plate/tolerances.h"

#include <algorithm>
#include <cmath>

namespace {


} // namespace

bool holds(const PipetteRange &pipette, double volume)
{
    // A robot reads the volume as the file prints it and refuses one a
    // rounding above its maximum; a minimum is the bench's own limit too,
    // which a volume planned at it meets within the printing's rounding.
    const double printed = worklistVolume(volume).toDouble();
    return printed >= pipette.minimum * (1 - Tolerance::printedVolume) && printed <= pipette.maximum;
}

int pipetteFor(double volume, const QList<PipetteRange> &pipettes)
{
    int chosen = -1;
    int largest = -1;
    for (int k = 0; k < pipettes.size(); ++k) {
        const PipetteRange &pipette = pipettes.at(k);
        if (holds(pipette, volume) && (chosen < 0 || pipette.maximum < pipettes.at(chosen).maximum))
            chosen = k;
        if (largest < 0 || pipette.maximum > pipettes.at(largest).maximum)
            largest = k;
    }
    if (chosen >= 0 || largest < 0)
        return chosen;
    return volume > pipettes.at(largest).maximum ? largest : -1;
}

LiquidOperations withinPipettes(const LiquidOperations &operations, const QList<PipetteRange> &pipettes)
{
    if (pipettes.isEmpty())
        return operations;
    const double largest =
            std::max_element(pipettes.cbegin(), pipettes.cend(), [](const PipetteRange &a, const PipetteRange &b) {
                return a.maximum < b.maximum;
            })->maximum;
    const double smallestMinimum =
            std::min_element(pipettes.cbegin(), pipettes.cend(), [](const PipetteRange &a, const PipetteRange &b) {
                return a.minimum < b.minimum;
            })->minimum;
    LiquidOperations made;
    made.reserve(operations.size());
    for (LiquidOperation operation : operations) {
        if (operation.kind == LiquidOperation::Kind::Mix) {
            // Mixing half a tube or all of a tip's volume blends it alike.
            operation.volume = std::max(std::min(operation.volume, largest), smallestMinimum);
            made.append(operation);
            continue;
        }
        if (worklistVolume(operation.volume).toDouble() <= largest) {
            made.append(operation);
            continue;
        }
        // As few equal parts as each print within the pipette.
        int parts = int(std::ceil(operation.volume / largest));
        while (worklistVolume(operation.volume / parts).toDouble() > largest)
            ++parts;
        operation.volume /= parts;
        for (int part = 0; part < parts; ++part)
            made.append(operation);
    }
    return made;
}

LiquidOperations worklistSteps(const LiquidOperations &operations, const PipettingLimits &limits)
{
    return withinPipettes(operations, {limits.labware.worklistTip(limits.minimumVolume)});
}

LiquidOperations protocolSteps(const LiquidOperations &operations, const PipettingLimits &limits)
{
    return withinPipettes(operations, limits.labware.protocolPipettes());
}
