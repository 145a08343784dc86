#pragma once

#include "core/plan/liquidoperation.h"

// The places of a rack: rows x columns, counted down the columns.
struct RackShape
{
    int rows = 8;
    int columns = 12;

    int places() const { return rows * columns; }
    // the name of place k (from 0), counted down the columns
    QString placeName(int k) const;
    // where a robot finds a place of the rack, counted down the columns
    // from 1; 0 for a name that is not on the rack
    int position(const QString &well) const;
};

// Where a plan's liquids stand on the bench. Each rack has the places of
// its shape (a 96-well plate's by default), counted down the columns: series k (from 0) takes its stock
// from place k of the stock rack and is mixed in place k of the mixing rack;
// pre-dilutions are made one a place, in the order of the series, in a rack
// of their own; the buffer is in A1 of its trough, and what a plan discards
// goes to A1 of the waste. With a vehicle, the vehicle is in A1 of its
// trough and series k makes its diluents in places 2k and 2k+1 of the
// diluent rack (for the mix and for the wells); a wells' diluent too large
// for one tube takes the places after, and the series after it move on.
// Series 96 to 191 use the second rack of each kind ("Stock2", "Mix2", "Predilution2"), and so on
// (after 24 series on racks of 24 tubes), so that no place is ever off a rack.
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

Place stock(int series, const RackShape &shape = RackShape());
Place mixingTube(int series, const RackShape &shape = RackShape());
Place preDilution(int index, const RackShape &shape = RackShape());
Place buffer();
Place waste();
Place vehicle();
// diluent tube number `index` (from 0) of the plate, counted over the series
Place diluentTube(int index, const RackShape &shape = RackShape());
Place well(const QString &name);

// the role of a rack label: "Stock", "Stock2", ... are stocks
Role roleOf(const QString &rack);

} // namespace BenchPlaces
