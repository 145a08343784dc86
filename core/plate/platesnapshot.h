#pragma once

#include <QVariant>
#include <QVector>

class PlateTable;
class QAbstractItemModel;

// One cell of the plate table that an action changed, with the value it
// held on the other side of the change: before the action while the action
// stands, after it once undone. Column PlateColumn::Count stands for the
// row's molar mass.
struct CellChange
{
    int row = 0;
    int column = 0;
    QVariant otherValue;
};
Q_DECLARE_TYPEINFO(CellChange, Q_MOVABLE_TYPE);

// The cells the plate table's writes since the last call changed, each with
// what it held before, column by column and each column in the order first
// written. A write that put back what
// was there is no change; writes in roles other than a cell's value and the
// row's molar mass are not kept.
QVector<CellChange> takeChanges(PlateTable *table);

// Crosses the change: writes each cell's other value into the table and
// keeps the one it replaces, so that the same changes undo what this did.
// The molar mass goes first and the computed volumes last, so that each row
// ends as it was, its volumes recomputed from the restored cells.
void swapChanges(QAbstractItemModel *table, QVector<CellChange> *changes);
