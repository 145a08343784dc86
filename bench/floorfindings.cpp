/*
 * Feeds the views one line per finding; setFindings swaps the whole list inside a model reset, so
 * a row's index stays good only until the next swap.
 */
#include "floorfindings.h"

FloorFindings::FloorFindings(QObject *parent)
    : QAbstractListModel(parent)
{
}

void FloorFindings::setFindings(const QList<Finding> &findings)
{
    beginResetModel();
    found = findings;
    endResetModel();
}

int FloorFindings::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : found.size();
}

QVariant FloorFindings::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return found.at(index.row()).text();
}
