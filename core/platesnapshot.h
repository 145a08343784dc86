#pragma once

#include <QVariant>
#include <QVector>

class PlateTable;
class QAbstractItemModel;

// One cell of the plate table that an action changed. Column
// PlateColumn::Count stands for the row's molar mass.
struct CellChange
{
    int row = 0;
    int column = 0;
    QVariant before;
    QVariant after;
};
Q_DECLARE_TYPEINFO(CellChange, Q_MOVABLE_TYPE);

// The cells the plate table's writes since the last call changed, before
// and after, in row and column order. A write that put back what was there
// is no change; writes in roles other than a cell's value and the row's
// molar mass are not kept.
QVector<CellChange> takeChanges(PlateTable *table);

// Writes the before or the after value of each change into the table: the
// molar mass first and the computed volumes last, so that each row ends as
// it was, its volumes recomputed from the restored cells.
void writeChanges(QAbstractItemModel *table, const QVector<CellChange> &changes, bool after);
