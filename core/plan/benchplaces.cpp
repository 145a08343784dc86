/*
 * Turns counted numbers into places on racks, and rack labels back into roles. placeInRacks()
 * writes the numbered labels that isRackOf() reads for roleOf(), so a change to the numbering must
 * be made in both.
 */
#include "core/plan/benchplaces.h"

#include "core/plate/wellnames.h"

#include <QHash>

QString RackShape::placeName(int k) const
{
    // With 8 rows, place 9 is row 1, column 1, both counted from 0.
    return wellName(k % rows, k / rows);
}

int RackShape::position(const QString &well) const
{
    int row = 0;
    int column = 0;
    if (!parseWellName(well, &row, &column) || row >= rows || column >= columns)
        return 0;
    // Undoes placeName() and adds 1, which frees 0 for a bad name: row 1, column 1 of 8 rows gives
    // 10.
    return column * rows + row + 1;
}

namespace BenchPlaces {

const QString plateRack = QStringLiteral("Plate");
const QString bufferRack = QStringLiteral("Buffer");
const QString stockRack = QStringLiteral("Stock");
const QString mixRack = QStringLiteral("Mix");
const QString preDilutionRack = QStringLiteral("Predilution");
const QString wasteRack = QStringLiteral("Waste");
const QString vehicleRack = QStringLiteral("Vehicle");
const QString diluentRack = QStringLiteral("Diluent");

namespace {

// Place k (from 0) of a kind of rack: the first rack keeps its plain label,
// the next ones are numbered from 2.
Place placeInRacks(const QString &label, int k, const RackShape &shape)
{
    // On 96 places, k = 97 gives rack 1 and place 1, so "Stock2" and its second place. The shape
    // needs at least one place, as it divides here.
    const int rack = k / shape.places();
    return {rack == 0 ? label : label + QString::number(rack + 1), shape.placeName(k % shape.places())};
}

// Whether a label is a kind's label, plain or numbered from 2.
bool isRackOf(const QString &rack, const QString &label)
{
    if (!rack.startsWith(label))
        return false;
    if (rack.size() == label.size())
        return true;
    bool number = false;
    const int k = rack.midRef(label.size()).toInt(&number);
    // Refuses labels that placeInRacks() does not write, such as "Stock1" and "Stock02".
    return number && k >= 2 && rack.at(label.size()) != QLatin1Char('0');
}

} // namespace

Place stock(int series, const RackShape &shape)
{
    return placeInRacks(stockRack, series, shape);
}

Place mixingTube(int series, const RackShape &shape)
{
    return placeInRacks(mixRack, series, shape);
}

Place preDilution(int index, const RackShape &shape)
{
    return placeInRacks(preDilutionRack, index, shape);
}

Place buffer()
{
    return {bufferRack, QStringLiteral("A1")};
}

Place waste()
{
    return {wasteRack, QStringLiteral("A1")};
}

Place vehicle()
{
    return {vehicleRack, QStringLiteral("A1")};
}

Place diluentTube(int index, const RackShape &shape)
{
    return placeInRacks(diluentRack, index, shape);
}

Place well(const QString &name)
{
    return {plateRack, name};
}

Role roleOf(const QString &rack)
{
    if (rack == plateRack)
        return Role::Plate;
    if (rack == bufferRack)
        return Role::Buffer;
    if (rack == wasteRack)
        return Role::Waste;
    if (rack == vehicleRack)
        return Role::Vehicle;
    // The racks above are not numbered and match exactly, so "Plate2" is Unknown. No label below
    // begins with another, so their order does not matter.
    if (isRackOf(rack, diluentRack))
        return Role::Diluent;
    if (isRackOf(rack, stockRack))
        return Role::Stock;
    if (isRackOf(rack, mixRack))
        return Role::MixingTube;
    if (isRackOf(rack, preDilutionRack))
        return Role::PreDilution;
    return Role::Unknown;
}

} // namespace BenchPlaces
