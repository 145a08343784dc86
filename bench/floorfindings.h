#pragma once

#include "core/plan/pipettingchecks.h"

#include <QAbstractListModel>

// The least list model of findings: each worded only when a view asks for
// its line, and the views told once, by a reset, when the findings change.
class FloorFindings : public QAbstractListModel
{
public:
    explicit FloorFindings(QObject *parent);

    void setFindings(const QList<Finding> &findings);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<Finding> found;
};
