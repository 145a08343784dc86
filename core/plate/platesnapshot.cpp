#include "core/plate/platesnapshot.h"

#include "core/plate/model.h"
#include "core/plate/platetable.h"

#include <QAbstractItemModel>

#include <cmath>
#include <utility>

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

QVector<CellChange> takeChanges(PlateTable *table)
{
    // The changed cells in table order: each write is filed at its cell's
    // place, and the places are read in order.
    const QVector<PlateTable::Write> &writes = table->journal();
    constexpr int places = molarMassColumn + 1;
    QVector<int> writeAt(table->rowCount() * places, -1);
    for (int k = 0; k < writes.size(); ++k) {
        const PlateTable::Write &write = writes.at(k);
        int column = write.column;
        if (write.role == molarMassRole && write.column == PlateColumn::Well)
            column = molarMassColumn;
        else if (write.role != Qt::DisplayRole)
            continue;
        if (write.row < table->rowCount() && column < places)
            writeAt[write.row * places + column] = k;
    }
    QVector<CellChange> changes;
    changes.reserve(writes.size());
    for (int place = 0; place < writeAt.size(); ++place) {
        if (writeAt.at(place) < 0)
            continue;
        const PlateTable::Write &write = writes.at(writeAt.at(place));
        const int column = place % places;
        if (!sameValue(write.before, cellValue(table, write.row, column)))
            changes.append({write.row, column, write.before});
    }
    table->clearJournal();
    return changes;
}

void swapChanges(QAbstractItemModel *table, QVector<CellChange> *changes)
{
    for (int rank = 0; rank < 3; ++rank) {
        for (CellChange &change : *changes) {
            if (writeRank(change.column) != rank)
                continue;
            QVariant replaced = cellValue(table, change.row, change.column);
            if (change.column == molarMassColumn)
                table->setData(table->index(change.row, PlateColumn::Well), change.otherValue, molarMassRole);
            else
                table->setData(table->index(change.row, change.column), change.otherValue, Qt::EditRole);
            change.otherValue = std::move(replaced);
        }
    }
}
