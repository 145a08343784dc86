#pragma once

#include "core/plan/pipettingchecks.h"

#include <QAbstractListModel>

// The findings a list shows, one line each: the text, and the wells of the
// finding's series under Qt::UserRole. Nothing is copied into items; a view
// asks only for the lines it draws, so a plate of a thousand findings is
// listed as fast as one of two.
class FindingsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FindingsModel(QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Shows these findings, telling the views only if they differ from the ones shown.
    void setFindings(const QList<Finding> &shown);
    const QList<Finding> &findings() const { return listed; }

private:
    QList<Finding> listed;
};
