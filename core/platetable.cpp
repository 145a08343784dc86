/*
 * Holds the plate as an item model with one row per well and keeps two records of what setData
 * writes. The journal holds the value each cell and role had before its first write, until it is
 * cleared. Between beginQuietWrites and endQuietWrites signals are held back, and the written area
 * is then announced at once. The two are independent: writes enter the journal whether or not they
 * are quiet.
 */
#include "core/platetable.h"

#include "core/wellnames.h"

#include <QAbstractProxyModel>


PlateTable::PlateTable(PlateFormat format, int columns, QObject *parent)
    : QStandardItemModel(format.wellCount(), columns, parent)
    , plateFormat(format)
{
    nameWells();
}

void PlateTable::nameWells()
{
    // The names are set as items and do not pass through setData, so they leave nothing in the
    // journal.
    const QStringList names = plateFormat.wellNames();
    for (int row = 0; row < names.size(); ++row)
        setItem(row, 0, new QStandardItem(names.at(row)));
}

void PlateTable::resetPlate(PlateFormat format)
{
    plateFormat = format;
    // One reset rather than a signal per cell: every view reads the plate anew.
    beginResetModel();
    // Blocked only after beginResetModel and released before endResetModel, because views need
    // both of those signals to drop their old indexes.
    const bool wereBlocked = blockSignals(true);
    removeRows(0, rowCount());
    setRowCount(format.wellCount());
    nameWells();
    blockSignals(wereBlocked);
    // A plate of another size starts with no history.
    clearJournal();
    endResetModel();
}

bool PlateTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Noted before the write, while the cell still holds its old value. A write that then fails
    // leaves an entry whose value has not changed.
    if (index.isValid())
        noteWrite(index, role);
    if (quietDepth == 0 || !index.isValid())
        return QStandardItemModel::setData(index, value, role);
    if (!QStandardItemModel::setData(index, value, role))
        return false;
    // The base model keeps one value for the edit and display roles, so both count as what the
    // cell shows.
    const bool shown = role == Qt::EditRole || role == Qt::DisplayRole;
    (shown ? valueCells : roleCells).add(index);
    if (!shown && !writtenRoles.contains(role))
        writtenRoles.append(role);
    if (writtenRows.size() <= index.row())
        writtenRows.resize(rowCount());
    writtenRows[index.row()] = true;
    return true;
}

void PlateTable::noteWrite(const QModelIndex &index, int role)
{
    // An edit and a display write to one cell share a single journal entry.
    const int stored = role == Qt::EditRole ? Qt::DisplayRole : role;
    // A flag per cell and role rather than a set of places: an apply
    // writes every cell of the plate.
    QVector<bool> &written = writtenCells[stored];
    const int cells = rowCount() * columnCount();
    // A flag's place depends on the column count: with 12 columns, row 2 and column 3 is place 27.
    // When the table's size differs, the flags are therefore rebuilt from the journal.
    if (written.size() != cells) {
        written.fill(false, cells);
        for (const Write &write : qAsConst(writes)) {
            if (write.role == stored && write.row < rowCount() && write.column < columnCount())
                written[write.row * columnCount() + write.column] = true;
        }
    }
    bool &cellWritten = written[index.row() * columnCount() + index.column()];
    // Later writes are not noted, so the entry keeps the value from before the first one.
    if (cellWritten)
        return;
    cellWritten = true;
    writes.append({index.row(), index.column(), stored, index.data(stored == Qt::DisplayRole ? Qt::EditRole : stored)});
}

void PlateTable::clearJournal()
{
    for (const Write &write : qAsConst(writes)) {
        QVector<bool> &written = writtenCells[write.role];
        const int cell = write.row * columnCount() + write.column;
        // The column count may have changed since the flags were sized, so a place can lie beyond
        // them.
        if (cell < written.size())
            written[cell] = false;
    }
    writes.clear();
}

void PlateTable::beginQuietWrites()
{
    // Quiet stretches nest. Only the outermost begin clears the records, and each begin needs its
    // own end.
    if (quietDepth++ > 0)
        return;
    signalsWereBlocked = blockSignals(true);
    valueCells = WrittenCells();
    roleCells = WrittenCells();
    writtenRoles.clear();
    writtenRows.fill(false, rowCount());
}

// Gives each row once, in ascending order. Ask before the outermost endQuietWrites, which clears
// the flags.
QList<int> PlateTable::quietlyWrittenRows() const
{
    QList<int> rows;
    for (int row = 0; row < writtenRows.size(); ++row) {
        if (writtenRows.at(row))
            rows.append(row);
    }
    return rows;
}

bool PlateTable::endQuietWrites()
{
    // At depth 2 this returns false and sends nothing; at depth 1 it goes on, announces the writes
    // and returns true.
    if (--quietDepth > 0)
        return false;
    // Must come before the signals below, or they would be swallowed. If signals were blocked
    // before the stretch began, they stay blocked and nothing is announced.
    blockSignals(signalsWereBlocked);
    // By role, so that a view sorted or filtered by what a cell shows is
    // not re-sorted for a role it does not read.
    if (!valueCells.isEmpty() && !signalsWereBlocked)
        emit dataChanged(index(valueCells.top, valueCells.left), index(valueCells.bottom, valueCells.right),
                         {Qt::DisplayRole, Qt::EditRole});
    if (!roleCells.isEmpty() && !signalsWereBlocked)
        emit dataChanged(index(roleCells.top, roleCells.left), index(roleCells.bottom, roleCells.right),
                         writtenRoles);
    writtenRows.clear();
    return true;
}

void PlateTable::WrittenCells::add(const QModelIndex &cell)
{
    // The first cell sets all four edges. The rectangle then only grows, so writes in rows 2 and
    // 90 announce the rows between them too.
    if (isEmpty()) {
        top = bottom = cell.row();
        left = right = cell.column();
        return;
    }
    top = qMin(top, cell.row());
    bottom = qMax(bottom, cell.row());
    left = qMin(left, cell.column());
    right = qMax(right, cell.column());
}

PlateFormat plateFormatOf(const QAbstractItemModel *table)
{
    // Walks down through stacked proxies to the real table. A proxy without a source gives null,
    // which ends the loop and leads to the default format.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(table))
        table = proxy->sourceModel();
    if (const auto *plate = qobject_cast<const PlateTable *>(table))
        return plate->format();
    // A model of another class is judged by its row count alone.
    const PlateFormat byRows = table ? PlateFormat::ofWellCount(table->rowCount()) : PlateFormat();
    return byRows.isStandard() ? byRows : PlateFormat();
}
