#pragma once

#include "core/plan/pipettinglimits.h"
#include "core/plate/tolerances.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>

// What one pipetting calculation starts from: the wells ordered by
// concentration, highest first, and the units of the series.
struct DilutionInputs
{
    QStringList wellNames;
    QList<double> concentrations;   // c(0) .. c(n-1), in concentrationUnit
    QList<double> wellVolumes;      // w(0) .. w(n-1), in volumeUnit
    double stockConcentration = 0;  // in stockUnit
    QString stockUnit;
    QString concentrationUnit;
    QString volumeUnit;
    // the vehicle every well is kept at (empty: none) and its shares, in
    // percent, of the stock and of each well
    QString vehicle;
    double vehicleInStock = 0;
    double vehicleInWells = 0;
};

// One well of the serial dilution, in the volume unit: the liquid prepared
// for the well, what is pipetted into it and what remains in the mixing
// tube, and the buffer then added to prepare the next well. A blank
// (concentration 0) is served from the buffer, never from the tube.
struct PlanStep
{
    QString well;
    double concentration = 0; // in the series unit
    double shareOfStock = 0;  // the concentration as a share of the stock's
    bool fromBuffer = false;  // a blank: the well receives buffer only
    double prepared = 0;      // V(i); 0 for a blank
    double pipetted = 0;      // w(i)
    double remaining = 0;     // V(i) - w(i): at least the dead volume, and at least
                              // the minimum volume where the next level is made from it
    // V(i+1) - remaining; 0 when nothing is added: after the last well the
    // tube serves, or when the difference is within bufferCutOff of nothing
    double bufferAdded = 0;
    // drawn to waste once the buffer is added, where the remainder had to be
    // kept larger than the next level needs; 0 for most steps
    double discarded = 0;
    // with a vehicle, the tube of the wells' diluent that the buffer added
    // after the well (or a blank's liquid) comes from
    int diluentTube = 0;
    // with a tube for each level: what goes from this level's tube to the
    // next level's, where bufferAdded dilutes it; 0 otherwise
    double carried = 0;
};

// A dilution of the stock before the mix, when the mix would take less
// stock than can be pipetted: what is taken of the stock (or of the stage
// before) and the buffer it is mixed with, in the volume unit. It makes what
// the next stage (or the mix) takes and the tube's dead volume besides.
struct PreDilution
{
    double factor = 1;        // 10, 100, ...
    double taken = 0;
    double buffer = 0;
    double concentration = 0; // reached, in the stock's unit
    int diluentTube = 0;      // with a vehicle, the tube of the wells' diluent its buffer comes from
};

// With a vehicle, what the plan dilutes with instead of plain buffer: the
// vehicle and the buffer mixed in a tube of its own, in the volume unit.
// The mix's diluent brings the top level to the wells' share; the wells'
// diluent, at that share, serves the pre-dilutions, the later levels, the
// blanks and the controls. A diluent that nothing draws from is not made
// (both 0).
struct Diluent
{
    enum Use { ForMix, ForWells, Uses };
    double share = 0; // of vehicle, from 0 to 1
    double vehicle = 0;
    double buffer = 0;

    double total() const { return vehicle + buffer; }
};

// Below this, in the volume unit, no buffer is added between two wells:
// replicates and rounding leave such differences.
constexpr double bufferCutOff = 1e-08;

// A volume that is the arithmetic's leftover is no volume at all, to be
// neither pipetted, discarded nor checked.
inline bool isRoundingNoise(double volume, double computedFrom)
{
    return std::abs(volume) < Tolerance::arithmeticNoise * std::abs(computedFrom);
}

// The serial dilution of one series: its totals and every step. The
// procedure text, the checks, the transfer lists and the report all read
// these steps; none of them computes a volume again. Each warning is a fact
// in the result; the views decide how to show it.
struct DilutionPlan
{
    QString commonUnit;            // CU, the base unit of the series unit
    QString amountUnit;            // AU, the unit of totalAmount
    double totalSubstance = 0;     // S, grams or moles, in the mix
    double totalAmount = 0;        // T, in amountUnit: what is drawn from the stock tube
    double stockVolume = 0;        // Vs, in the volume unit: stock (or its last pre-dilution) into the mixing tube
    double mixStockConcentration = 0; // what Vs holds, in the stock's unit
    QList<PreDilution> preDilutions;  // before the mix, first stage first; none for most stocks
    QList<PlanStep> steps;         // highest concentration first
    // Where the levels do not fit one mixing tube, each level is made in a
    // tube of its own from the one before, numbered from 1 in the order of
    // the levels; the mix is then the first tube.
    bool tubePerLevel = false;
    bool sampleAboveStock = false; // c(0) is greater than the stock concentration, both in CU
    bool stockTooWeak = false;     // Vs is greater than V(0)
    bool allFinite = true;         // T, Vs and every V(i) are finite numbers
    // With a vehicle, the diluents by their use, and the share of vehicle
    // the stock alone brings to the top level; the wells' share is out of
    // reach below that share or above the stock's. No diluents without one.
    QList<Diluent> diluents;
    // The wells' diluent where it does not fit one tube: its tubes after
    // the first (which is diluents[ForWells]), each filled with what the
    // steps that draw from it take, in the order they draw.
    QList<Diluent> furtherWellsDiluents;
    double topVehicleFromStock = 0; // percent
    bool vehicleBelowTop = false;
    bool vehicleAboveStock = false;

    bool hasVehicle() const { return !diluents.isEmpty(); }
    // the mixing tubes the plan fills: the mix, and each next level's tube
    int mixingTubes() const
    {
        int tubes = 1;
        for (const PlanStep &step : steps)
            tubes += step.carried > 0 ? 1 : 0;
        return tubes;
    }

    // V(0), the liquid mixed from stock and buffer first
    double mixVolume() const { return steps.isEmpty() ? 0 : steps.first().prepared; }
    // the buffer mixed with the stock
    double mixBuffer() const
    {
        const double buffer = mixVolume() - stockVolume;
        return isRoundingNoise(buffer, mixVolume()) ? 0 : buffer;
    }
};

// Computes the serial dilution for the bench's limits with the series'
// molar mass: the pre-dilution of a stock too strong to pipette, a dead
// volume kept in every tube whenever it is drawn from, and never a level
// made from a remainder below the minimum volume; where a level does not
// fit the mixing tube and a tube for each level would, each level in a
// tube of its own. The inputs must hold at least one well.
DilutionPlan planDilution(const DilutionInputs &in, double molarMass, const PipettingLimits &limits);
