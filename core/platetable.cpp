#include "core/platetable.h"

#include "core/wellnames.h"

#include <QAbstractProxyModel>

PlateTable::PlateTable(PlateFormat format, int columns, QObject *parent)
    : QStandardItemModel(format.wellCount(), columns, parent)
    , plateFormat(format)
{
}

void PlateTable::resetPlate(PlateFormat format)
{
    plateFormat = format;
    // One reset rather than a signal per cell: every view reads the plate anew.
    beginResetModel();
    const bool wereBlocked = blockSignals(true);
    removeRows(0, rowCount());
    setRowCount(format.wellCount());
    const QStringList names = format.wellNames();
    for (int row = 0; row < names.size(); ++row)
        setItem(row, 0, new QStandardItem(names.at(row)));
    blockSignals(wereBlocked);
    endResetModel();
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

PlateFormat plateFormatOf(const QAbstractItemModel *table)
{
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(table))
        table = proxy->sourceModel();
    if (const auto *plate = qobject_cast<const PlateTable *>(table))
        return plate->format();
    const PlateFormat byRows = table ? PlateFormat::ofWellCount(table->rowCount()) : PlateFormat();
    return byRows.isStandard() ? byRows : PlateFormat();
}
