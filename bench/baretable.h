#pragma once

#include <QAbstractTableModel>
#include <QVector>

class PlateFormat;

// A table of the plate's size, its wells named: one array of cells read and
// written by the display role, the least a table can be, and each row's
// molar mass in the well's cell under the molar mass role. Writes are quiet;
// the views are told once, of the rows and columns the batch wrote, when
// it is done.
class BareTable : public QAbstractTableModel
{
public:
    explicit BareTable(const PlateFormat &format);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // tells the views, in one signal, of the cells written since the last batch
    void batchDone();

private:
    QVector<QVariant> cells;
    QVector<QVariant> molarMasses;
    // the rows and columns written since the last batch; none when first > last
    int firstRow = 1, lastRow = 0, firstColumn = 1, lastColumn = 0;
};
