#include "core/plate/modqsortproxymodel.h"

#include "core/plate/cellnotes.h"
#include "core/plate/model.h"
#include "core/plate/plaintext.h"
#include "core/plate/platetable.h"
#include "core/plate/wellnames.h"

ModQSortProxyModel::ModQSortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

QVariant ModQSortProxyModel::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::BackgroundRole || role == Qt::ToolTipRole) && cellNotes && !cellNotes->isEmpty()) {
        const QModelIndex cell = mapToSource(index);
        if (cellNotes->cellHasNote(cell.row(), cell.column())) {
            if (role == Qt::BackgroundRole)
                return noteMark;
            return cellNotes->cellNote(cell.row(), cell.column());
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

void ModQSortProxyModel::setNoteMark(const QVariant &background)
{
    noteMark = background;
}

void ModQSortProxyModel::setCellNotes(const CellNotes *notes, const QVector<int> &markMoved)
{
    cellNotes = notes;
    // A tool tip is worded when it shows; a mark that stayed needs no repaint.
    const QAbstractItemModel *plate = sourceModel();
    QVector<int> rows;
    for (int well : markMoved) {
        const QModelIndex row = plate ? mapFromSource(plate->index(well, 0)) : QModelIndex();
        if (row.isValid())
            rows.append(row.row());
    }
    if (rows.isEmpty())
        return;
    const QVector<int> roles{Qt::BackgroundRole, Qt::ToolTipRole};
    // Many rows are announced as one change.
    constexpr int rowsAnnouncedApart = 32;
    if (rows.size() > rowsAnnouncedApart) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
        return;
    }
    for (int row : qAsConst(rows))
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), roles);
}

bool ModQSortProxyModel::refuses(int column, const QVariant &value)
{
    // A text no experiment file can hold is refused where it is typed.
    if (value.userType() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    const QString character = unwritableCharacter(text);
    if (!character.isEmpty()) {
        emit writeRefused(tr("%1: the character %2 cannot be kept in an experiment file.")
                                  .arg(headerData(column, Qt::Horizontal).toString(), character));
        return true;
    }
    if (text.size() > maxAttributeLength) {
        emit writeRefused(tr("%1: a text longer than %2 characters cannot be kept in an experiment file.")
                                  .arg(headerData(column, Qt::Horizontal).toString())
                                  .arg(maxAttributeLength));
        return true;
    }
    return false;
}

bool ModQSortProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (refuses(index.column(), value))
        return false;
    const bool accepted = QSortFilterProxyModel::setData(index, value, role);
    announceModified();
    return accepted;
}

bool ModQSortProxyModel::setWellData(int well, int column, const QVariant &value, int role)
{
    // Straight into the plate table: the proxy would only map the cell there.
    if (refuses(column, value))
        return false;
    const bool accepted = sourceModel()->setData(sourceModel()->index(well, column), value, role);
    announceModified();
    return accepted;
}

void ModQSortProxyModel::beginBatch()
{
    ++batchDepth;
}

void ModQSortProxyModel::endBatch()
{
    if (--batchDepth == 0 && modifiedInBatch) {
        modifiedInBatch = false;
        emit modelModified();
    }
}

void ModQSortProxyModel::announceModified()
{
    if (batchDepth > 0)
        modifiedInBatch = true;
    else
        emit modelModified();
}

void ModQSortProxyModel::setShownWells(const QVector<int> &wells)
{
    const PlateFormat format = plateFormatOf(sourceModel());
    QVector<bool> shown(format.wellCount(), false);
    for (int well : wells) {
        if (well >= 0 && well < shown.size())
            shown[well] = true;
    }
    // The same wells again (as after an undo, which leaves the selection
    // as it was): the rows shown stay as they are.
    if (shown == shownWells && format == shownFormat)
        return;
    shownWells = shown;
    shownFormat = format;
    invalidateFilter();
}

bool ModQSortProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // The wells were chosen on a plate of another size: none of them is shown.
    return plateFormatOf(sourceModel()) == shownFormat && sourceRow < shownWells.size() && shownWells.at(sourceRow);
}

bool ModQSortProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The plate table keeps its wells in plate order.
    if (left.column() == PlateColumn::Well && right.column() == PlateColumn::Well
        && qobject_cast<const PlateTable *>(left.model()))
        return left.row() < right.row();
    if (left.column() == PlateColumn::Well && right.column() == PlateColumn::Well)
        return plateOrderLess(left.data().toString(), right.data().toString());
    return QSortFilterProxyModel::lessThan(left, right);
}
