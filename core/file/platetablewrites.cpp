#include "core/file/platetablewrites.h"

#include "core/plate/model.h"
#include "core/plate/platetable.h"

#include <QAbstractItemModel>
#include <QVector>

namespace {

// Column 0 only selects the row; the others are written in this order.
const int loadOrder[] = {PlateColumn::Vehicle, PlateColumn::VehicleInStock, PlateColumn::VehicleInWells,
                         PlateColumn::Role, PlateColumn::Sample, PlateColumn::DilutionName,
                         PlateColumn::Buffer, PlateColumn::Concentration, PlateColumn::ConcUnits,
                         PlateColumn::StockVolume, PlateColumn::BufferVolume, PlateColumn::WellVolume,
                         PlateColumn::VolumeUnits, PlateColumn::StockConc, PlateColumn::StockConcUnits};

} // namespace

void clearPlate(QAbstractItemModel *plateTable)
{
    for (int row = 0; row < plateTable->rowCount(); ++row) {
        plateTable->setData(plateTable->index(row, PlateColumn::Well), QVariant(), molarMassRole);
        for (int column = 1; column < plateTable->columnCount(); ++column)
            plateTable->setData(plateTable->index(row, column), QVariant());
    }
}

void replacePlate(const ExperimentContent &content, QAbstractItemModel *plateTable)
{
    // A cell a record writes is not emptied first, so that an open writes
    // each cell once.
    QVector<bool> named(plateTable->rowCount());
    for (const WellRecord &record : content.records)
        named[record.row] = true;
    QVector<bool> recorded(plateTable->columnCount());
    for (int column : loadOrder)
        recorded[column] = true;
    for (int row = 0; row < plateTable->rowCount(); ++row) {
        if (!named.at(row))
            plateTable->setData(plateTable->index(row, PlateColumn::Well), QVariant(), molarMassRole);
        for (int column = 1; column < plateTable->columnCount(); ++column) {
            if (!named.at(row) || !recorded.at(column))
                plateTable->setData(plateTable->index(row, column), QVariant());
        }
    }
    writeRecords(content, plateTable);
}

void writeRecords(const ExperimentContent &content, QAbstractItemModel *plateTable)
{
    for (const WellRecord &record : content.records) {
        // The molar mass goes first, so that the row's volumes are computed
        // with it as the other cells arrive.
        const QVariant molarMass = record.molarMass.isEmpty() ? QVariant() : QVariant(record.molarMass);
        plateTable->setData(plateTable->index(record.row, PlateColumn::Well), molarMass, molarMassRole);
        for (int column : loadOrder)
            plateTable->setData(plateTable->index(record.row, column), record.cells.at(column), Qt::EditRole);
    }
}

bool loadExperiment(const QString &fileName, Model *model, ExperimentContent *content, QString *error)
{
    QByteArray bytes;
    if (!readExperimentFile(fileName, &bytes, error)
        || !readExperiment(bytes, experimentKeys(model->columnKeys()), content, error))
        return false;
    model->plateTable()->resetPlate(content->format);
    // Each row's volumes are computed once, after its last cell, not after
    // each cell the record writes.
    model->deferRecomputation();
    writeRecords(*content, model->plateTable());
    model->recomputeDeferred();
    return true;
}
