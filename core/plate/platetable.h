#pragma once

#include "core/plate/plateformat.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

// The plate table: one row per well in plate order, its cells held in one
// array rather than an item per cell, so that the reads and writes of a
// whole-plate apply cost an index each. A write that leaves a cell as it
// was tells nobody. The table can also take a batch of writes quietly:
// while quiet, a write changes its cell without telling the views and
// listeners one cell at a time; the batch's end tells them once, with a
// dataChanged over the cells written for what they show and one over those
// written in other roles, and names the rows written.
class PlateTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    // a plate of this size, its wells named
    PlateTable(PlateFormat format, int columnCount, QObject *parent);

    // the plate's size; its wells are the table's rows in plate order
    PlateFormat format() const { return plateFormat; }
    // Makes the table an empty plate of this size, its wells named.
    void resetPlate(PlateFormat format);

    // the cells, by the display role (the edit role reads and writes the
    // same value) or any other role a cell keeps, and the column labels
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    // One write of a cell in a role (the edit role counts as the display
    // role it stores), with what the cell held before.
    struct Write
    {
        int row = 0;
        int column = 0;
        int role = 0;
        QVariant before;
    };
    // Every cell and role written since the journal was last cleared, once
    // each, with what it held before the first write: an undo step is made
    // of these. Only a table whose writes are undone keeps one; a plate read
    // to be planned and printed has no use for it.
    const QVector<Write> &journal() const { return writes; }
    void keepJournal(bool keep) { journalKept = keep; }
    // Starts a new journal. Its memory is kept: the next apply writes as
    // many cells as this one did.
    void clearJournal();

    // What a cell holds in a role, read in place: an undo step compares
    // every cell an apply wrote, which must not cost a model index and a
    // copy each.
    const QVariant &cell(int row, int column, int role) const;

    // Batches nest; only the outermost end announces the writes.
    void beginQuietWrites();
    // the rows written since the outermost batch began, in table order
    QList<int> quietlyWrittenRows() const;
    // Returns whether this ended the outermost batch.
    bool endQuietWrites();

private:
    // whether the index is one of this table's cells
    bool isCell(const QModelIndex &index) const;
    // the cells of one role, row by row; a role no cell keeps has none
    QVector<QVariant> *cellsOf(int storedRole);
    const QVector<QVariant> *cellsOf(int storedRole) const;
    // gives every well of the plate its name, in plate order
    void nameWells();
    void noteWrite(int cell, int storedRole, const QVariant &before);

    PlateFormat plateFormat;
    int columns = 0;
    // what each cell shows, and what cells keep in other roles (such as the
    // molar mass)
    QVector<QVariant> shownCells;
    QHash<int, QVector<QVariant>> roleCells;
    QVector<QString> labels;
    // the writes since the last take, and for each role the cells they hold
    QVector<Write> writes;
    QHash<int, QVector<bool>> writtenCells;
    bool journalKept = false;
    int quietDepth = 0;
    // the rectangle of the cells written while quiet
    struct WrittenCells
    {
        int top = 0, bottom = -1, left = 0, right = -1;
        bool isEmpty() const { return bottom < top; }
        void add(int row, int column);
    };
    // what the cells show, and their other roles, each with the rows written
    WrittenCells quietShownCells;
    WrittenCells quietRoleCells;
    QVector<int> writtenRoles;
    QVector<bool> writtenRows;
};

Q_DECLARE_TYPEINFO(PlateTable::Write, Q_MOVABLE_TYPE);

// The format of the plate a table (or a view of it, however many proxies
// deep) lays out; a table that is no plate table is read by its row count.
PlateFormat plateFormatOf(const QAbstractItemModel *table);
