/*
 * Stores the plate in flat arrays, one for what cells show and one for each other role in use, all
 * addressed by row * columns + column. Writes through setData are dropped if they change nothing;
 * otherwise the former value is journaled when a journal is kept, the new one is stored, and the
 * change is either signalled at once or gathered while a batch is open. The end of the outermost
 * batch signals what was gathered, so each begin needs its matching end.
 */
#include "core/plate/platetable.h"

#include "core/plate/wellnames.h"

#include <QAbstractProxyModel>

namespace {

// The edit role reads and writes what the cell shows.
int storedRole(int role)
{
    return role == Qt::EditRole ? Qt::DisplayRole : role;
}

} // namespace

PlateTable::PlateTable(PlateFormat format, int columnCount, QObject *parent)
    : QAbstractTableModel(parent)
    , plateFormat(format)
    , columns(columnCount)
    , labels(columnCount)
{
    nameWells();
}

void PlateTable::nameWells()
{
    // Filling with a size also resizes, so the array fits the new plate before column 0 takes the
    // names. These go straight into the array, past the journal and the signals.
    shownCells.fill(QVariant(), plateFormat.wellCount() * columns);
    roleCells.clear();
    const QStringList names = plateFormat.wellNames();
    for (int row = 0; row < names.size(); ++row)
        shownCells[row * columns] = names.at(row);
}

void PlateTable::resetPlate(PlateFormat format)
{
    // One reset rather than a signal per cell: every view reads the plate anew.
    beginResetModel();
    plateFormat = format;
    nameWells();
    // A plate of another size starts with no history.
    clearJournal();
    // The flags were sized for the former plate; noteWrite builds new ones on the next write.
    writtenCells.clear();
    endResetModel();
}

int PlateTable::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : plateFormat.wellCount();
}

int PlateTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

const QVector<QVariant> *PlateTable::cellsOf(int role) const
{
    if (role == Qt::DisplayRole)
        return &shownCells;
    const auto cells = roleCells.constFind(role);
    return cells == roleCells.cend() ? nullptr : &cells.value();
}

QVector<QVariant> *PlateTable::cellsOf(int role)
{
    // The const overload does the lookup. Casting its result is sound because this object is not
    // const here.
    return const_cast<QVector<QVariant> *>(qAsConst(*this).cellsOf(role));
}

bool PlateTable::isCell(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this;
}

QVariant PlateTable::data(const QModelIndex &index, int role) const
{
    if (!isCell(index))
        return QVariant();
    const QVector<QVariant> *cells = cellsOf(storedRole(role));
    return cells ? cells->at(index.row() * columns + index.column()) : QVariant();
}

// The reference points into the table's own array, so use it before the next write or reset. Row
// and column must lie on the plate; a role no cell keeps yields the shared empty value.
const QVariant &PlateTable::cell(int row, int column, int role) const
{
    static const QVariant none;
    const QVector<QVariant> *cells = cellsOf(storedRole(role));
    return cells ? cells->at(row * columns + column) : none;
}

bool PlateTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isCell(index))
        return false;
    role = storedRole(role);
    QVector<QVariant> *cells = cellsOf(role);
    if (!cells) {
        // Clearing a role that no cell keeps changes nothing, so no array is made for it.
        if (!value.isValid())
            return true;
        // The first value in a role brings an array for the whole plate, so that it can be indexed
        // like the shown cells.
        cells = &roleCells.insert(role, QVector<QVariant>(shownCells.size())).value();
    }
    const int cell = index.row() * columns + index.column();
    QVariant &stored = (*cells)[cell];
    // Nothing to tell when the cell keeps its value: listeners that write
    // back what they read come to rest.
    if (stored.userType() == value.userType() && stored == value)
        return true;
    // stored refers to the cell itself, so its value has to be noted before the assignment below.
    if (journalKept)
        noteWrite(cell, role, stored);
    stored = value;
    const bool shown = role == Qt::DisplayRole;
    if (quietDepth == 0) {
        emit dataChanged(index, index, shown ? QVector<int>{Qt::DisplayRole, Qt::EditRole} : QVector<int>{role});
        return true;
    }
    (shown ? quietShownCells : quietRoleCells).add(index.row(), index.column());
    if (!shown && !writtenRoles.contains(role))
        writtenRoles.append(role);
    writtenRows[index.row()] = true;
    return true;
}

Qt::ItemFlags PlateTable::flags(const QModelIndex &index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
        | Qt::ItemIsDropEnabled;
}

QVariant PlateTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A label never set is a null string and falls through to the base class, which numbers the
    // section; an empty but non-null label is shown as it is.
    if (orientation == Qt::Horizontal && section >= 0 && section < columns
        && (role == Qt::DisplayRole || role == Qt::EditRole) && !labels.at(section).isNull())
        return labels.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PlateTable::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    labels[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void PlateTable::noteWrite(int cell, int role, const QVariant &before)
{
    // A flag per cell and role rather than a set of places: an apply
    // writes every cell of the plate.
    QVector<bool> &written = writtenCells[role];
    // Flags that are new or of another size are rebuilt from the journal, so that a cell already
    // in it is not noted twice.
    if (written.size() != shownCells.size()) {
        written.fill(false, shownCells.size());
        for (const Write &write : qAsConst(writes)) {
            if (write.role == role)
                written[write.row * columns + write.column] = true;
        }
    }
    bool &cellWritten = written[cell];
    // The first entry stands: a cell holding 1 that is written 2 and then 3 keeps 1 as its former
    // value.
    if (cellWritten)
        return;
    cellWritten = true;
    writes.append({cell / columns, cell % columns, role, before});
}

void PlateTable::clearJournal()
{
    // After a write of much of the plate, clearing every flag is quicker
    // than finding the written ones.
    if (writes.size() * 4 > shownCells.size()) {
        // This takes more than a quarter of the cells: of 960, 241 writes come here and 240 do
        // not.
        for (QVector<bool> &written : writtenCells)
            written.fill(false);
        writes.clear();
        return;
    }
    // The journal tells which flags to lower, so it is emptied after them.
    for (const Write &write : qAsConst(writes)) {
        QVector<bool> &written = writtenCells[write.role];
        const int cell = write.row * columns + write.column;
        if (cell < written.size())
            written[cell] = false;
    }
    writes.clear();
}

void PlateTable::beginQuietWrites()
{
    // An inner batch must not reset what the outer one has gathered so far.
    if (quietDepth++ > 0)
        return;
    quietShownCells = WrittenCells();
    quietRoleCells = WrittenCells();
    writtenRoles.clear();
    writtenRows.fill(false, rowCount());
}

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
    // The depth is back at 0 before the signals go out, so a plain write made by a listener is
    // announced at once.
    if (--quietDepth > 0)
        return false;
    // By role, so that a view sorted or filtered by what a cell shows is
    // not re-sorted for a role it does not read.
    if (!quietShownCells.isEmpty())
        emit dataChanged(index(quietShownCells.top, quietShownCells.left),
                         index(quietShownCells.bottom, quietShownCells.right), {Qt::DisplayRole, Qt::EditRole});
    if (!quietRoleCells.isEmpty())
        emit dataChanged(index(quietRoleCells.top, quietRoleCells.left),
                         index(quietRoleCells.bottom, quietRoleCells.right), writtenRoles);
    // quietlyWrittenRows returns an empty list from here on, so ask for the rows before ending the
    // outermost batch.
    writtenRows.clear();
    return true;
}

void PlateTable::WrittenCells::add(int row, int column)
{
    // The first cell sets all four edges, or the rectangle would stretch from row 0 and column 0.
    // Cells (2, 3) and (5, 1) give rows 2 to 5 and columns 1 to 3, including cells in between that
    // were not written.
    if (isEmpty()) {
        top = bottom = row;
        left = right = column;
        return;
    }
    top = qMin(top, row);
    bottom = qMax(bottom, row);
    left = qMin(left, column);
    right = qMax(right, column);
}

PlateFormat plateFormatOf(const QAbstractItemModel *table)
{
    // Unwrapping comes first because a filtering proxy may have fewer rows than the plate. A proxy
    // without a source leaves table null, which ends the loop.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(table))
        table = proxy->sourceModel();
    if (const auto *plate = qobject_cast<const PlateTable *>(table))
        return plate->format();
    const PlateFormat byRows = table ? PlateFormat::ofWellCount(table->rowCount()) : PlateFormat();
    // 384 rows give 16 x 24; 100 rows match no standard plate and fall back to 8 x 12, as does a
    // null table.
    return byRows.isStandard() ? byRows : PlateFormat();
}
