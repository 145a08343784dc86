/*
 * Builds the layout CSV from the plate table's model: a header line, then one line for each model
 * row, in the model's own order. layoutCsv takes the header from layoutColumns and each well's
 * role from wellRole, and reads the other cells straight from the model, changing nothing in it.
 * The header follows writtenColumns while the rows list their cells by hand, so a column added,
 * dropped or moved in one must be changed in the other too.
 */
#include "core/outputs/layout.h"

#include "core/file/csvtext.h"
#include "core/file/experimentfile.h"
#include "core/plate/columnnames.h"
#include "core/plate/model.h"
#include "core/plate/wellnames.h"

#include <QAbstractItemModel>

namespace {

// The plate's columns in the order a layout writes them, after the well's
// name, row and column.
const int writtenColumns[] = {PlateColumn::DilutionName, PlateColumn::Sample, PlateColumn::Concentration,
                              PlateColumn::ConcUnits, PlateColumn::WellVolume, PlateColumn::VolumeUnits,
                              PlateColumn::StockConc, PlateColumn::StockConcUnits, ColumnName::molarMass,
                              PlateColumn::Role, PlateColumn::Buffer, PlateColumn::Vehicle,
                              PlateColumn::VehicleInStock, PlateColumn::VehicleInWells};

} // namespace

QStringList layoutColumns()
{
    QStringList names{ColumnName::of(PlateColumn::Well).layoutName, QStringLiteral("Row"), QStringLiteral("Column")};
    for (int column : writtenColumns)
        names.append(ColumnName::of(column).layoutName);
    return names;
}

QString wellRole(const QAbstractItemModel *plateTable, int row)
{
    // Controls are told first, so a control is reported as one whatever its concentration cell
    // holds.
    if (roleOfCell(plateTable->index(row, PlateColumn::Role).data().toString()) == WellRole::Control)
        return roleName(WellRole::Control);
    const QVariant concentration = plateTable->index(row, PlateColumn::Concentration).data();
    // A concentration of 0 still counts as a series' well; only an empty cell leaves the role
    // empty.
    const bool holdsSeries =
            concentration.userType() == QMetaType::Double || !concentration.toString().isEmpty();
    return holdsSeries ? roleName(WellRole::Sample) : QString();
}

QByteArray layoutCsv(const QAbstractItemModel *plateTable)
{
    QList<QStringList> lines{layoutColumns()};
    for (int row = 0; row < plateTable->rowCount(); ++row) {
        auto cell = [plateTable, row](int column) { return cellText(plateTable->index(row, column).data()); };
        const QString well = cell(PlateColumn::Well);
        int plateRow = 0;
        int plateColumn = 0;
        parseWellName(well, &plateRow, &plateColumn);
        // The parsed column counts from 0, so index 9 is written as 10. The molar mass has its own
        // data role on the well's cell, so it is not read through cell().
        lines.append({exportWellName(well), rowLetters(plateRow), QString::number(plateColumn + 1),
                      cell(PlateColumn::DilutionName), cell(PlateColumn::Sample), cell(PlateColumn::Concentration),
                      cell(PlateColumn::ConcUnits), cell(PlateColumn::WellVolume), cell(PlateColumn::VolumeUnits),
                      cell(PlateColumn::StockConc), cell(PlateColumn::StockConcUnits),
                      cellText(plateTable->index(row, PlateColumn::Well).data(molarMassRole)),
                      wellRole(plateTable, row), cell(PlateColumn::Buffer), cell(PlateColumn::Vehicle),
                      cell(PlateColumn::VehicleInStock), cell(PlateColumn::VehicleInWells)});
    }
    return csvBytes(lines);
}
