/*
 * Holds the plate's cells row after row in one flat array, so a cell is found by arithmetic alone.
 * setData() stores a cell's value and widens a rectangle of written cells without a signal;
 * batchDone() reports that rectangle and empties it, so a batch of cell writes must end with it
 * for the views to see the change.
 */
#include "baretable.h"

#include "core/plate/model.h"
#include "core/plate/plateformat.h"

#include <algorithm>

BareTable::BareTable(const PlateFormat &format)
    : cells(format.wellCount() * PlateColumn::Count)
    , molarMasses(format.wellCount())
{
    const QStringList names = format.wellNames();
    for (int row = 0; row < names.size(); ++row)
        cells[row * PlateColumn::Count] = names.at(row);
}

int BareTable::rowCount(const QModelIndex &parent) const
{
    // Rows of a flat table have no children, hence 0 under a valid parent.
    return parent.isValid() ? 0 : cells.size() / PlateColumn::Count;
}

int BareTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : PlateColumn::Count;
}

QVariant BareTable::data(const QModelIndex &index, int role) const
{
    if (role == molarMassRole && index.column() == PlateColumn::Well)
        return molarMasses.at(index.row());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return cells.at(index.row() * PlateColumn::Count + index.column());
}

bool BareTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == molarMassRole && index.column() == PlateColumn::Well) {
        molarMasses[index.row()] = value;
        return true;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    cells[index.row() * PlateColumn::Count + index.column()] = value;
    // The first write of a batch sets the rectangle, later ones widen it: writes to (2, 3) and (5,
    // 1) give rows 2 to 5, columns 1 to 3.
    if (firstRow > lastRow) {
        firstRow = lastRow = index.row();
        firstColumn = lastColumn = index.column();
    } else {
        firstRow = std::min(firstRow, index.row());
        lastRow = std::max(lastRow, index.row());
        firstColumn = std::min(firstColumn, index.column());
        lastColumn = std::max(lastColumn, index.column());
    }
    return true;
}

void BareTable::batchDone()
{
    if (firstRow > lastRow)
        return;
    emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn), {Qt::DisplayRole});
    firstRow = 1;
    lastRow = 0;
}
