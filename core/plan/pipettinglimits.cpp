/*
 * Supplies the bench limits for a plate size from built-in figures, which the application's
 * settings can override. load() starts from defaults() and passes each default as the fallback for
 * a key that is absent, so a bench nobody has set still gets a full set of limits. save() writes
 * under the keys load() reads, so a key changed in one has to change in the other. Only the well
 * capacity is kept per plate size.
 */
#include "core/plan/pipettinglimits.h"

#include "core/plate/plateformat.h"

#include <QSettings>

#include <cmath>

namespace {

// The 96-well capacity keeps the key it always had.
QString wellCapacityKey(const PlateFormat &format)
{
    // The default format gets the key without a number; a 384-well plate gets
    // limits/wellCapacity384.
    if (format == PlateFormat())
        return QStringLiteral("limits/wellCapacity");
    return QStringLiteral("limits/wellCapacity%1").arg(format.wellCount());
}

// The names kept in the settings; a set of them a robot could not read
// (edited by hand) gives way to the defaults.
BenchLabware loadLabware(const QSettings &settings)
{
    BenchLabware labware;
    for (const BenchLabware::Name &name : BenchLabware::names())
        labware.*name.second = settings.value(QStringLiteral("robot/") + name.first, labware.*name.second).toString();
    BenchLabware::policyOfName(settings.value(QStringLiteral("robot/tipPolicy")).toString(), &labware.tipPolicy);
    // problem() judges the names as one set, so a single bad one drops them all, and the tip
    // policy read above with them.
    return labware.problem().isEmpty() ? labware : BenchLabware();
}

} // namespace

PipettingLimits PipettingLimits::defaults(const PlateFormat &format)
{
    PipettingLimits limits;
    switch (format.wellCount()) {
    case 6:
        limits.wellCapacity = 16800;
        break;
    case 12:
        limits.wellCapacity = 6900;
        break;
    case 24:
        limits.wellCapacity = 3400;
        break;
    case 48:
        limits.wellCapacity = 1600;
        break;
    case 384:
        limits.wellCapacity = 112;
        break;
    case 1536:
        limits.wellCapacity = 12.5;
        break;
    default:
        // Takes in 96 wells and every count not listed above.
        limits.wellCapacity = 360;
        break;
    }
    return limits;
}

// A mixCycles entry that is not a number reads as 0 and comes out as 1; an entry of 50 comes out
// as 20.
PipettingLimits PipettingLimits::load(const PlateFormat &format)
{
    QSettings settings;
    PipettingLimits limits = defaults(format);
    limits.minimumVolume = settings.value(QStringLiteral("limits/minimumVolume"), limits.minimumVolume).toDouble();
    limits.wellCapacity = settings.value(wellCapacityKey(format), limits.wellCapacity).toDouble();
    limits.tubeCapacity = settings.value(QStringLiteral("limits/tubeCapacity"), limits.tubeCapacity).toDouble();
    limits.deadVolume = settings.value(QStringLiteral("limits/deadVolume"), limits.deadVolume).toDouble();
    // A worklist mixes at least once: no setting makes a mix a bare wash.
    limits.mixCycles = qBound(fewestMixCycles, settings.value(QStringLiteral("limits/mixCycles"), limits.mixCycles).toInt(),
                              mostMixCycles);
    limits.labware = loadLabware(settings);
    return limits;
}

bool PipettingLimits::mixCyclesAllowed(int cycles)
{
    return cycles >= fewestMixCycles && cycles <= mostMixCycles;
}

// The member pointer says which limit the value is for. NaN and infinity fail for each of them,
// and 0 passes for the dead volume alone.
bool PipettingLimits::volumeAllowed(double PipettingLimits::*volume, double value)
{
    return std::isfinite(value) && (volume == &PipettingLimits::deadVolume ? value >= 0 : value > 0);
}

// PlateChecks reuses findings while this holds, so a field added to the limits has to be compared
// here too.
bool PipettingLimits::operator==(const PipettingLimits &other) const
{
    return minimumVolume == other.minimumVolume && wellCapacity == other.wellCapacity
            && tubeCapacity == other.tubeCapacity && deadVolume == other.deadVolume
            && mixCycles == other.mixCycles && labware == other.labware;
}

// Apart from the well capacity, the values saved for one plate size are what load() then finds for
// the others as well.
void PipettingLimits::save(const PlateFormat &format) const
{
    QSettings settings;
    settings.setValue(QStringLiteral("limits/minimumVolume"), minimumVolume);
    settings.setValue(wellCapacityKey(format), wellCapacity);
    settings.setValue(QStringLiteral("limits/tubeCapacity"), tubeCapacity);
    settings.setValue(QStringLiteral("limits/deadVolume"), deadVolume);
    settings.setValue(QStringLiteral("limits/mixCycles"), mixCycles);
    for (const BenchLabware::Name &name : BenchLabware::names())
        settings.setValue(QStringLiteral("robot/") + name.first, labware.*name.second);
    settings.setValue(QStringLiteral("robot/tipPolicy"), BenchLabware::policyName(labware.tipPolicy));
}
