#include "core/platetable.h"

PlateTable::PlateTable(int rows, int columns, QObject *parent)
    : QStandardItemModel(rows, columns, parent)
{
}

bool PlateTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (quietDepth == 0 || !index.isValid())
        return QStandardItemModel::setData(index, value, role);
    if (!QStandardItemModel::setData(index, value, role))
        return false;
    if (bottom < top) {
        top = bottom = index.row();
        left = right = index.column();
    } else {
        top = qMin(top, index.row());
        bottom = qMax(bottom, index.row());
        left = qMin(left, index.column());
        right = qMax(right, index.column());
    }
    if (writtenRows.size() <= index.row())
        writtenRows.resize(rowCount());
    writtenRows[index.row()] = true;
    return true;
}

void PlateTable::beginQuietWrites()
{
    if (quietDepth++ > 0)
        return;
    signalsWereBlocked = blockSignals(true);
    top = 0;
    bottom = -1;
    writtenRows.fill(false, rowCount());
}

QList<int> PlateTable::quietlyWrittenRows() const
{
    QList<int> rows;
    for (int row = 0; row < writtenRows.size(); ++row) {
        if (writtenRows.at(row))
            rows.append(row);
    }
    return rows;
}

bool PlateTable::endQuietWrites()
{
    if (--quietDepth > 0)
        return false;
    blockSignals(signalsWereBlocked);
    if (bottom >= top && !signalsWereBlocked)
        emit dataChanged(index(top, left), index(bottom, right));
    writtenRows.clear();
    return true;
}
