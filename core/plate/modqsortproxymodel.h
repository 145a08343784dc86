#pragma once

#include "core/plate/plateformat.h"

#include <QSortFilterProxyModel>
#include <QVector>

class CellNotes;

// The filter and sort layer over the plate table. Every write made through
// it is reported by modelModified().
// Cells with a note (a volume that cannot be pipetted) show the note as
// their tool tip and the view's mark for them as their background.
class ModQSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ModQSortProxyModel(QObject *parent);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Writes a cell of the well in this row of the plate table, wherever the
    // well stands in the table's current order.
    bool setWellData(int well, int column, const QVariant &value, int role = Qt::EditRole);
    // A batch of writes is reported by one modelModified() at its end.
    void beginBatch();
    void endBatch();
    // The notes by cell of the plate table, kept by their owner: each time
    // they change, the owner hands them again (or none), with the wells
    // (rows of the plate table) whose cells' marks moved: only those repaint.
    void setCellNotes(const CellNotes *notes, const QVector<int> &markMoved);
    // the background of a cell with a note, as the view draws it (a brush)
    void setNoteMark(const QVariant &background);

    // The table shows exactly these wells (rows of the plate table, in any
    // order), on a plate of the size it has now; none on a plate of another.
    void setShownWells(const QVector<int> &wells);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    // Wells sort in plate order, which is not text order once rows have two letters.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

signals:
    void modelModified();
    // a typed text was refused, and why, naming the column
    void writeRefused(const QString &message);

private:
    // whether a value is refused for the column, saying why if it is
    bool refuses(int column, const QVariant &value);
    // reports a write now, or at the end of the batch it belongs to
    void announceModified();

    const CellNotes *cellNotes = nullptr;
    QVariant noteMark;
    int batchDepth = 0;
    bool modifiedInBatch = false;
    // whether each well of a plate of this size is shown
    PlateFormat shownFormat;
    QVector<bool> shownWells;
};
