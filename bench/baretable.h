#pragma once

#include <QAbstractTableModel>
#include <QVector>

class PlateFormat;

// A table of the plate's size, its wells named: one array of cells read and
// written by the display role, the least a table can be, and each row's
// molar mass in the well's cell under the molar mass role. Writes are quiet;
// the views are told once, for all cells, when a batch is done.
class BareTable : public QAbstractTableModel
{
public:
    explicit BareTable(const PlateFormat &format);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // tells the views that any cell may have changed
    void batchDone();

private:
    QVector<QVariant> cells;
    QVector<QVariant> molarMasses;
};
