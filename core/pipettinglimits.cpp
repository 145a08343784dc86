/*
 * Keeps the bench limits in QSettings; load() and save() must spell the keys alike for a saved
 * value to come back.
 */
#include "core/pipettinglimits.h"

#include <QSettings>

PipettingLimits PipettingLimits::load()
{
    QSettings settings;
    PipettingLimits limits;
    // A key not yet saved gives the member's default, here 0.5; stored text that is no number
    // reads as 0.
    limits.minimumVolume = settings.value(QStringLiteral("limits/minimumVolume"), limits.minimumVolume).toDouble();
    limits.wellCapacity = settings.value(QStringLiteral("limits/wellCapacity"), limits.wellCapacity).toDouble();
    limits.tubeCapacity = settings.value(QStringLiteral("limits/tubeCapacity"), limits.tubeCapacity).toDouble();
    limits.deadVolume = settings.value(QStringLiteral("limits/deadVolume"), limits.deadVolume).toDouble();
    return limits;
}

// Compares exactly, without tolerance. A new limit has to be added here as well as in load() and
// save().
bool PipettingLimits::operator==(const PipettingLimits &other) const
{
    return minimumVolume == other.minimumVolume && wellCapacity == other.wellCapacity
            && tubeCapacity == other.tubeCapacity && deadVolume == other.deadVolume;
}

void PipettingLimits::save() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("limits/minimumVolume"), minimumVolume);
    settings.setValue(QStringLiteral("limits/wellCapacity"), wellCapacity);
    settings.setValue(QStringLiteral("limits/tubeCapacity"), tubeCapacity);
    settings.setValue(QStringLiteral("limits/deadVolume"), deadVolume);
}
