#pragma once

#include <QList>
#include <QVariant>
#include <QVector>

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

// Every cell of the plate table at one moment, with each row's molar mass,
// as the values themselves (text as text, numbers as numbers), so that an
// action's changes can be found and written back exactly.
class PlateSnapshot
{
public:
    static PlateSnapshot of(const QAbstractItemModel *table);

    // the cells that differ in after, in row and column order
    QList<CellChange> changesTo(const PlateSnapshot &after) const;

private:
    int columns = 0;
    QVector<QVariant> cells;
};

// Writes the before or the after value of each change into the table: the
// molar mass first and the computed volumes last, so that each row ends as
// it was, its volumes recomputed from the restored cells.
void writeChanges(QAbstractItemModel *table, const QList<CellChange> &changes, bool after);
