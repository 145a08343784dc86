/*
 * Fills the plate's table from a dilution setting or an experiment file and derives the findings
 * and fill levels from it. Both go through write, which notes each cell's former value in step, so
 * they clear step first and end in check. The undo method swaps step with the table and checks
 * again, while calculate changes no cell and refreshes only the findings.
 */
#include "floorplate.h"

#include "formsetting.h"
#include "core/file/experimentfile.h"
#include "core/plate/converter.h"
#include "core/plate/model.h"
#include "core/plan/shading.h"
#include "core/plan/series.h"
#include "core/plan/seriesfill.h"
#include "core/plan/seriesplan.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

FloorPlate::FloorPlate(const PlateFormat &plateFormat, const PipettingLimits &bench)
    : format(plateFormat)
    , limits(bench)
    , cells(plateFormat)
{
}

QModelIndex FloorPlate::cellOf(int row, int column) const
{
    // PlateColumn::Count is no column of the table: it stands for the molar mass, kept under
    // molarMassRole on the row's Well cell.
    return cells.index(row, column == PlateColumn::Count ? int(PlateColumn::Well) : column);
}

void FloorPlate::write(int row, int column, const QVariant &value)
{
    const int role = column == PlateColumn::Count ? molarMassRole : int(Qt::EditRole);
    const QModelIndex index = cellOf(row, column);
    const QVariant before = index.data(role);
    // An unchanged cell is neither written nor recorded, so step holds just the cells that differ.
    if (before == value)
        return;
    cells.setData(index, value, role);
    step.append({row, column, before});
}

void FloorPlate::apply(const FormSetting &s, int wells)
{
    step.clear();
    // A negative number of wells takes the whole plate.
    const int count = wells < 0 ? format.wellCount() : wells;
    const QList<double> series = seriesValues(FillMode::Exponential, s.minVal, s.maxVal, count);
    const double stock = Converter::convert(s.stock, s.stockUnit, s.seriesUnit, s.molarMass);
    for (int row = 0; row < count; ++row) {
        const double concentration = series.at(row);
        // With a converted stock of 1000, a concentration of 100 and a volume of 10, the stock
        // takes 1 and the buffer the remaining 9.
        const double stockVolume = concentration / stock * s.volume;
        write(row, PlateColumn::Count, s.molarMass);
        write(row, PlateColumn::DilutionName, s.name);
        write(row, PlateColumn::Sample, s.name);
        write(row, PlateColumn::Buffer, s.name);
        write(row, PlateColumn::StockConcUnits, s.stockUnit);
        write(row, PlateColumn::WellVolume, s.volume);
        write(row, PlateColumn::VolumeUnits, s.volumeUnit);
        write(row, PlateColumn::StockConc, s.stock);
        write(row, PlateColumn::ConcUnits, s.seriesUnit);
        write(row, PlateColumn::Concentration, concentration);
        write(row, PlateColumn::StockVolume, stockVolume);
        write(row, PlateColumn::BufferVolume, s.volume - stockVolume);
    }
    check();
}

void FloorPlate::undo()
{
    // Swapping the values turns step into its own reverse, so a second call redoes. Going forwards
    // is fine because apply and load write each cell once.
    for (CellChange &change : step) {
        const int role = change.column == PlateColumn::Count ? molarMassRole : int(Qt::EditRole);
        const QModelIndex cell = cellOf(change.row, change.column);
        QVariant replaced = cell.data(role);
        cells.setData(cell, change.otherValue, role);
        change.otherValue = std::move(replaced);
    }
    check();
}

void FloorPlate::load(const QString &fileName, const QStringList &keys)
{
    step.clear();
    QFile file(fileName);
    file.open(QFile::ReadOnly);
    QXmlStreamReader reader(file.readAll());
    QHash<int, QXmlStreamAttributes> lastRecord;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Well"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const int row = format.wellIndex(attributes.value(keys.at(0)).toString());
        // A later record of the same well replaces the earlier one here, so each cell is written
        // once and step keeps its value from before the load.
        if (row >= 0)
            lastRecord.insert(row, attributes);
    }
    for (auto record = lastRecord.cbegin(); record != lastRecord.cend(); ++record) {
        // An attribute that the record lacks arrives as an empty string and is written as such.
        for (int column = 1; column < PlateColumn::Count; ++column)
            write(record.key(), column, record.value().value(keys.at(column)).toString());
        write(record.key(), PlateColumn::Count, record.value().value(molarMassKey).toString());
    }
    check();
}

QString FloorPlate::calculate()
{
    const QList<SeriesPlan> plans = planSeries(findSeries(seriesRows(&cells)), limits);
    found = checkPlans(plans, limits);
    return proceduresText(plans, plans.size() > 1);
}

void FloorPlate::check()
{
    const QList<SeriesRow> rows = seriesRows(&cells);
    const QList<Series> series = findSeries(rows);
    found = checkPlans(planSeries(series, limits), limits);
    shading = fillLevels(rows, series);
    // Told once, after the findings and levels are in place, rather than at each write.
    cells.batchDone();
}
