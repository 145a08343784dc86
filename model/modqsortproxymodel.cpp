#include "model/modqsortproxymodel.h"

ModQSortProxyModel::ModQSortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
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
