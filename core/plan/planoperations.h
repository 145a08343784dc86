#pragma once

#include "core/plan/execution.h"
#include "core/plan/liquidoperation.h"

#include <QHash>
#include <QString>

struct BenchLabware;
struct DilutionInputs;
struct DilutionPlan;
struct PipettingLimits;
struct Series;
struct SeriesRow;

// The outputs that print operations, each with six significant digits: the
// procedure in the series' volume unit (its mixes are shaken by hand), the
// transfer list and the worklist in ul, never in exponent form.
enum class PlanOutput { Procedure, TransferList, Worklist };

// A volume in ul as the transfer list writes it, and as the worklist does,
// which keeps at least two decimals.
QString transferListVolume(double ul);
QString worklistVolume(double ul);

// The operations with each volume as the output prints it, in ul.
LiquidOperations asPrinted(const LiquidOperations &operations, PlanOutput output, const QString &volumeUnit);

// Where the tubes of series number `series` (from 0) stand: each kind
// counted over the plate, from the first place of its rack.
struct SeriesPlaces
{
    int series = 0;
    int firstMixingTube = 0;  // its mix, and with a tube for each level the next ones
    int firstPreDilution = 0;
    int firstDiluent = 0;     // the mix's diluent, then each tube of the wells'
};

// What a liquid handler does to carry out the serial dilution of a series
// on its places: with a vehicle, its diluents made first from the vehicle
// and the buffer (the mix's, then each tube of the wells'), which then
// take the buffer's part in everything after; each stage and the mix made
// from stock (or the stage before) and buffer, each well served from the
// mixing tube or, for a blank, from the buffer, buffer added to the
// remainder for the next level (or, with a tube for each level, the next
// tube made from the level's tube and buffer), and a mix wherever a tube
// is drawn from after an addition.
LiquidOperations serialOperations(const DilutionInputs &in, const DilutionPlan &plan, const SeriesPlaces &places,
                                  const PipettingLimits &limits);

// Each well of series number `number` straight from the stock and the
// buffer, with the volumes of its row; a blank takes no stock. With a
// vehicle, the well's buffer part brings what its stock does not of the
// vehicle straight from the vehicle.
LiquidOperations directOperations(const Series &series, int number, const BenchLabware &bench);

// The vehicle a well made straight from the stock takes from the vehicle
// source, in the row's volume unit: what its stock does not bring of the
// wells' share; none without a vehicle or where the stock brings more.
double directVehicleVolume(const SeriesRow &row);

// What each well of series number `series` is to end with.
QHash<Place, WellTarget> wellTargets(const DilutionInputs &in, const DilutionPlan &plan, int series,
                                     const BenchLabware &bench);
