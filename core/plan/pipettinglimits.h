#pragma once

#include "core/plan/benchlabware.h"

class PlateFormat;

// What the bench can do, in ul: the smallest volume a pipette takes, the
// most a well or a tube holds, and what must stay in a tube whenever liquid
// is drawn from it (its dead volume: the mixing tube and every pre-dilution
// tube keep it), and how many times a worklist draws up and dispenses to
// mix a tube. Plans are made for these limits and checked against them.
// What a robot calls the bench comes with them: a plate's file keeps both.
// Kept in the settings, the well capacity once for each plate size.
struct PipettingLimits
{
    double minimumVolume = 0.5;
    double wellCapacity = 360;
    double tubeCapacity = 1500;
    double deadVolume = 0;
    int mixCycles = 3;
    BenchLabware labware;

    // The range of each limit, one rule for every place that reads one:
    // the mixing cycles a whole number from the fewest to the most, the
    // dead volume a finite 0 or more, every other volume finite above 0.
    static constexpr int fewestMixCycles = 1;
    static constexpr int mostMixCycles = 20;
    static bool mixCyclesAllowed(int cycles);
    static bool volumeAllowed(double PipettingLimits::*volume, double value);

    // the limits of a bench that nobody has set, with the total volume of a
    // standard flat-bottom well of the plate size
    static PipettingLimits defaults(const PlateFormat &format);
    static PipettingLimits load(const PlateFormat &format);
    void save(const PlateFormat &format) const;
    bool operator==(const PipettingLimits &other) const;
};
