/*
 * Keeps one table that ties each plate column to its spellings in files, and finds a row by its
 * position. The column number itself is the index, so the rows must stand in the order of the
 * PlateColumn values, with the molar mass behind them.
 */
#include "core/plate/columnnames.h"

#include "core/plate/model.h"

const QList<ColumnName> &ColumnName::all()
{
    // Built on the first call and kept until the program ends, so references to the list stay
    // valid; the language runs this construction once even when several threads call.
    static const QList<ColumnName> names = {
            {PlateColumn::Well, QStringLiteral("Well"), QStringLiteral("Well"), false},
            {PlateColumn::DilutionName, QStringLiteral("Dilution_name"), QStringLiteral("Dilution_name"), false},
            {PlateColumn::Sample, QStringLiteral("Sample"), QStringLiteral("Sample"), false},
            {PlateColumn::Buffer, QStringLiteral("Buffer"), QStringLiteral("Buffer"), false},
            {PlateColumn::Concentration, QStringLiteral("Concentration"), QStringLiteral("Concentration"), true},
            {PlateColumn::ConcUnits, QStringLiteral("Concunits"), QStringLiteral("Concentration_units"), false},
            {PlateColumn::StockVolume, QStringLiteral("Stock_volume"), QString(), true},
            {PlateColumn::BufferVolume, QStringLiteral("Buffer_volume"), QString(), true},
            {PlateColumn::WellVolume, QStringLiteral("Well_volume"), QStringLiteral("Well_volume"), true},
            {PlateColumn::VolumeUnits, QStringLiteral("Volume_units"), QStringLiteral("Volume_units"), false},
            {PlateColumn::StockConc, QStringLiteral("Stock_conc"), QStringLiteral("Stock_concentration"), true},
            {PlateColumn::StockConcUnits, QStringLiteral("Stock_conc_units"), QStringLiteral("Stock_units"), false},
            {PlateColumn::Vehicle, QStringLiteral("Vehicle"), QStringLiteral("Vehicle"), false},
            {PlateColumn::VehicleInStock, QStringLiteral("Vehicle_in_stock"), QStringLiteral("Vehicle_in_stock"),
             true},
            {PlateColumn::VehicleInWells, QStringLiteral("Vehicle_in_wells"), QStringLiteral("Vehicle_in_wells"),
             true},
            {PlateColumn::Role, QStringLiteral("Role"), QStringLiteral("Role"), false},
            {molarMass, QStringLiteral("Molar_mass"), QStringLiteral("Molar_mass"), true}};
    return names;
}

const ColumnName &ColumnName::of(int column)
{
    // The molar mass is numbered -1, which is no index, so it is looked up at Count, the position
    // after the last plate column. Another number is used as it stands and must be a PlateColumn
    // value, since at() requires an index inside the list.
    return all().at(column == molarMass ? PlateColumn::Count : column);
}
