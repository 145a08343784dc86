#include "core/plate/model.h"

#include "core/plate/columnnames.h"
#include "core/plate/converter.h"
#include "core/plate/diagnostics.h"



double rowMolarMass(const QAbstractItemModel *table, int row)
{
    const QVariant stored = table->index(row, PlateColumn::Well).data(molarMassRole);
    bool ok = false;
    const double molarMass = stored.toDouble(&ok);
    return ok ? molarMass : defaultMolarMass;
}

namespace {

// Which Model recomputes which table, so that a batch of writes through a
// view of the table can defer the recomputation.
QHash<const QAbstractItemModel *, Model *> &recomputers()
{
    static QHash<const QAbstractItemModel *, Model *> byTable;
    return byTable;
}

} // namespace

Model::Model(QObject *parent)
    : QObject(parent)
{
    for (int column = 0; column < PlateColumn::Count; ++column)
        keys.append(ColumnName::of(column).fileKey);
}

Model::~Model()
{
    recomputers().remove(table);
}

Model *Model::of(const QAbstractItemModel *plateTable)
{
    return recomputers().value(plateTable);
}

void Model::deferRecomputation()
{
    ++deferrals;
    table->beginQuietWrites();
}

void Model::recomputeDeferred(bool recompute)
{
    if (--deferrals > 0) {
        table->endQuietWrites();
        return;
    }
    // Written quietly, the cells told nobody: the table names them.
    if (recompute) {
        for (int row : table->quietlyWrittenRows())
            updateLine(row);
    }
    // The announcement covers every cell written; those rows are computed
    // already.
    announcing = true;
    table->endQuietWrites();
    announcing = false;
}

PlateTable *Model::createPlateTable(QObject *parent)
{
    table = new PlateTable(PlateFormat(), keys.size(), parent);
    recomputers().insert(table, this);
    // The table may end before its Model (it belongs to the selection table).
    connect(table, &QObject::destroyed, this, [created = table] { recomputers().remove(created); });

    keys.replaceInStrings(QStringLiteral("_"), QStringLiteral(" "));
    const QStringList labels = keys;
    for (int section = 0; section < table->columnCount(); ++section)
        table->setHeaderData(section, Qt::Horizontal, labels.at(section), Qt::EditRole);

    // Made after the table has named its wells, so that naming them recomputes nothing.
    connect(table, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    updateLine(row);
            });
    return table;
}

void Model::updateLine(int row)
{
    if (announcing)
        return;
    diagnostic() << "recomputing row" << row;
    // Writing the volumes tells of a change in this row again; a result
    // that is NaN or infinite never compares equal to itself, so without
    // this guard the nested runs would not end.
    if (row == rowInUpdate)
        return;
    const int outerRow = rowInUpdate;
    rowInUpdate = row;
    recomputeRow(row);
    rowInUpdate = outerRow;
}

void Model::recomputeRow(int row)
{
    auto cell = [this, row](int column) {
        return table->index(row, column).data(Qt::DisplayRole);
    };

    const QString concUnits = cell(PlateColumn::ConcUnits).toString();
    const QString stockUnits = cell(PlateColumn::StockConcUnits).toString();
    if (concUnits.isEmpty() || stockUnits.isEmpty())
        return;

    const double concentration = cell(PlateColumn::Concentration).toDouble();
    const double stockConc = cell(PlateColumn::StockConc).toDouble();
    const double wellVolume = cell(PlateColumn::WellVolume).toDouble();

    const QModelIndex stockVolumeIndex = table->index(row, PlateColumn::StockVolume);
    const QModelIndex bufferVolumeIndex = table->index(row, PlateColumn::BufferVolume);
    if (!(stockConc > 0)) {
        // No stock volume can be computed: leave no stale or invented number.
        table->setData(stockVolumeIndex, QVariant(), Qt::EditRole);
        table->setData(bufferVolumeIndex, QVariant(), Qt::EditRole);
        return;
    }

    const double convertedStock = Converter::convert(stockConc, stockUnits, concUnits, rowMolarMass(table, row));
    const double stockVolume = (concentration / convertedStock) * wellVolume;
    table->setData(stockVolumeIndex, stockVolume, Qt::EditRole);
    table->setData(bufferVolumeIndex, wellVolume - stockVolume, Qt::EditRole);
}
