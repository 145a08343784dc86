#pragma once

// What the bench can do, in ul: the smallest volume a pipette takes, the
// most a well or the mixing tube holds, and what must stay in the mixing
// tube after the last well (its dead volume). Plans are made for these
// limits and checked against them. Kept in the settings.
struct PipettingLimits
{
    double minimumVolume = 0.5;
    double wellCapacity = 360;
    double tubeCapacity = 1500;
    double deadVolume = 0;

    static PipettingLimits load();
    void save() const;
    bool operator==(const PipettingLimits &other) const;
};
