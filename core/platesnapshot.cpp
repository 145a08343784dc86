/*
 * Turns the writes noted by the plate table into before and after values, and writes such values
 * back in either direction. takeChanges compares each noted old value with what the cell holds
 * now; writeChanges replays the result in three passes. Both reach cells through the same column
 * numbers, so a list from one can go straight to the other.
 */
#include "core/platesnapshot.h"

#include "core/model.h"
#include "core/platetable.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <cmath>

namespace {

// The molar mass is stored in a role of the Well cell, so it needs a column number of its own to
// be told apart from that cell's text.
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
    // A cell that went from the text "5" to the number 5 has changed, even where QVariant would
    // convert and call them equal.
    if (a.userType() != b.userType())
        return false;
    // A not-a-number never equals itself, so without this an untouched one would be reported as a
    // change.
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

QList<CellChange> takeChanges(PlateTable *table)
{
    QList<CellChange> changes;
    // The table notes a cell's value only before its first write, so 1 to 2 to 3 becomes one
    // change from 1 to 3, and 1 to 2 to 1 becomes none.
    for (const PlateTable::Write &write : table->takeWrites()) {
        int column = write.column;
        if (write.role == molarMassRole && write.column == PlateColumn::Well)
            column = molarMassColumn;
        else if (write.role != Qt::DisplayRole)
            continue;
        // This is the value at the time of the call, so the changes must be taken before the next
        // action writes.
        const QVariant after = cellValue(table, write.row, column);
        if (!sameValue(write.before, after))
            changes.append({write.row, column, write.before, after});
    }
    std::sort(changes.begin(), changes.end(), [](const CellChange &a, const CellChange &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return changes;
}

void writeChanges(QAbstractItemModel *table, const QList<CellChange> &changes, bool after)
{
    // Each rank is a pass over the whole list, so no volume is written until the other cells of
    // every row are back.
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
