/*
 * Serves a replaceable list of findings to Qt's views, one row each, as text or as the wells
 * concerned.
 */
#include "core/plan/findingsmodel.h"

FindingsModel::FindingsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int FindingsModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; a finding has no children.
    return parent.isValid() ? 0 : listed.size();
}

QVariant FindingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= listed.size())
        return QVariant();
    const Finding &finding = listed.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return finding.text();
    if (role == Qt::UserRole)
        return finding.seriesWells;
    return QVariant();
}

void FindingsModel::setFindings(const QList<Finding> &shown)
{
    // A model reset clears the views' selection, so an unchanged list must not cause one.
    if (sameFindings(shown, listed))
        return;
    beginResetModel();
    listed = shown;
    endResetModel();
}
