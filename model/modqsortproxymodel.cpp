/*
 * Overlays the cell notes on the background and tool tip roles, leaves other data to the source
 * table, and signals each write made through setData.
 */
#include "model/modqsortproxymodel.h"

#include <QBrush>

ModQSortProxyModel::ModQSortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

QVariant ModQSortProxyModel::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::BackgroundRole || role == Qt::ToolTipRole) && !cellNotes.isEmpty()) {
        // Notes are keyed by source row and column, so a note stays with its cell however the
        // proxy sorts or filters.
        const QModelIndex cell = mapToSource(index);
        const QString note = cellNotes.value({cell.row(), cell.column()});
        if (!note.isEmpty()) {
            // Hatched, so that the mark reads in grey scale as well.
            if (role == Qt::BackgroundRole)
                return QBrush(QColor(200, 40, 40), Qt::BDiagPattern);
            return note;
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

void ModQSortProxyModel::setCellNotes(const QHash<QPair<int, int>, QString> &notes)
{
    if (notes == cellNotes)
        return;
    cellNotes = notes;
    // An empty proxy has no corner cells to name. Otherwise the whole table is announced, since
    // old notes may vanish anywhere as new ones appear.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

bool ModQSortProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const bool accepted = QSortFilterProxyModel::setData(index, value, role);
    emit modelModified();
    return accepted;
}

bool ModQSortProxyModel::setWellData(int well, int column, const QVariant &value, int role)
{
    return setData(mapFromSource(sourceModel()->index(well, column)), value, role);
}
