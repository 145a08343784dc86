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
    // The journal holds each cell written once, with what it held before:
    // the step is those that now hold something else, read in place. They
    // are filed column by column, each column in the order written (down
    // the rows, for an apply), the order the packed step keeps them in.
    const QVector<PlateTable::Write> &writes = table->journal();
    constexpr int places = molarMassColumn + 1;
    auto placeOf = [](const PlateTable::Write &write) {
        if (write.role == Qt::DisplayRole)
            return write.column;
        return write.role == molarMassRole && write.column == PlateColumn::Well ? molarMassColumn : -1;
    };
    QVector<int> changedAt;
    changedAt.reserve(writes.size());
    int startOf[places + 1] = {};
    for (int k = 0; k < writes.size(); ++k) {
        const PlateTable::Write &write = writes.at(k);
        const int place = placeOf(write);
        if (place < 0 || place >= places || sameValue(write.before, table->cell(write.row, write.column, write.role)))
            continue;
        changedAt.append(k);
        ++startOf[place + 1];
    }
    for (int place = 0; place < places; ++place)
        startOf[place + 1] += startOf[place];
    QVector<CellChange> changes(changedAt.size());
    for (int k : qAsConst(changedAt)) {
        const PlateTable::Write &write = writes.at(k);
        const int place = placeOf(write);
        changes[startOf[place]++] = {write.row, place, write.before};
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
