#include "core/platesnapshot.h"

#include "core/model.h"

#include <QAbstractItemModel>

#include <cmath>

namespace {

constexpr int molarMassColumn = PlateColumn::Count;

QVariant cellValue(const QAbstractItemModel *table, int row, int column)
{
    if (column == molarMassColumn)
        return table->index(row, PlateColumn::Well).data(molarMassRole);
    return table->index(row, column).data(Qt::EditRole);
}

// Same type and value; two not-a-numbers are the same value here.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.userType() != b.userType())
        return false;
    if (a.userType() == QMetaType::Double && std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return true;
    return a == b;
}

// The order in which a row's cells are written back.
int writeRank(int column)
{
    if (column == molarMassColumn)
        return 0;
    if (column == PlateColumn::StockVolume || column == PlateColumn::BufferVolume)
        return 2;
    return 1;
}

} // namespace

PlateSnapshot PlateSnapshot::of(const QAbstractItemModel *table)
{
    PlateSnapshot snapshot;
    snapshot.columns = table->columnCount() + 1;
    snapshot.cells.reserve(table->rowCount() * snapshot.columns);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column)
            snapshot.cells.append(cellValue(table, row, column));
        snapshot.cells.append(cellValue(table, row, molarMassColumn));
    }
    return snapshot;
}

QList<CellChange> PlateSnapshot::changesTo(const PlateSnapshot &after) const
{
    QList<CellChange> changes;
    for (int k = 0; k < cells.size() && k < after.cells.size(); ++k) {
        if (!sameValue(cells.at(k), after.cells.at(k))) {
            const int column = k % columns;
            changes.append({k / columns, column == columns - 1 ? molarMassColumn : column, cells.at(k),
                            after.cells.at(k)});
        }
    }
    return changes;
}

void writeChanges(QAbstractItemModel *table, const QList<CellChange> &changes, bool after)
{
    for (int rank = 0; rank < 3; ++rank) {
        for (const CellChange &change : changes) {
            if (writeRank(change.column) != rank)
                continue;
            const QVariant &value = after ? change.after : change.before;
            if (change.column == molarMassColumn)
                table->setData(table->index(change.row, PlateColumn::Well), value, molarMassRole);
            else
                table->setData(table->index(change.row, change.column), value, Qt::EditRole);
        }
    }
}
