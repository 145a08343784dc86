#pragma once

#include "core/plan/liquidoperation.h"

// Where a plan's liquids stand on the bench. Each rack has the places of a
// 96-well plate, counted down the columns: series k (from 0) takes its stock
// from place k of the stock rack and is mixed in place k of the mixing rack;
// pre-dilutions are made one a place, in the order of the series, in a rack
// of their own; the buffer is in A1 of its trough, and what a plan discards
// goes to A1 of the waste. With a vehicle, the vehicle is in A1 of its
// trough and series k makes its diluents in places 2k and 2k+1 of the
// diluent rack (for the mix and for the wells). Series 96 to 191 use the
// second rack of each kind ("Stock2", "Mix2", "Predilution2"), and so on, so
// that no place is ever off a rack.
namespace BenchPlaces {

// what a rack holds, read from its label
enum class Role { Plate, Stock, PreDilution, MixingTube, Buffer, Waste, Vehicle, Diluent, Unknown };

extern const QString plateRack;
extern const QString bufferRack;
extern const QString stockRack;
extern const QString mixRack;
extern const QString preDilutionRack;
extern const QString wasteRack;
extern const QString vehicleRack;
extern const QString diluentRack;

Place stock(int series);
Place mixingTube(int series);
Place preDilution(int index);
Place buffer();
Place waste();
Place vehicle();
// the diluent of a series for one use (a Diluent::Use)
Place diluent(int series, int use);
Place well(const QString &name);

// the role of a rack label: "Stock", "Stock2", ... are stocks
Role roleOf(const QString &rack);

} // namespace BenchPlaces
