#include "app/platecommand.h"

#include "core/plate/bulkwrite.h"

#include <QSortFilterProxyModel>

PlateCommand::PlateCommand(const QString &text, const QVector<CellChange> &cellChanges, const Side &sideBefore,
                           const Side &sideAfter, QSortFilterProxyModel *tableProxy,
                           std::function<void(const Side &reached)> afterWriting)
    : QUndoCommand(text)
    , changes(cellChanges)
    , before(sideBefore)
    , after(sideAfter)
    , proxy(tableProxy)
    , written(std::move(afterWriting))
{
}

void PlateCommand::undo()
{
    crossChanges();
    done = false;
    written(before);
}

void PlateCommand::redo()
{
    // Pushed after the action itself has written its cells.
    if (done)
        return;
    crossChanges();
    done = true;
    written(after);
}

qint64 PlateCommand::bytes() const
{
    // The toolkit's part of a step: its private part and the texts it
    // keeps for the step and for its menu entry.
    constexpr qint64 toolkitPart = 96;
    return qint64(sizeof(PlateCommand)) + toolkitPart + 4 * qint64(text().size()) + changes.bytes();
}

PlateCommand *PlateCommand::copy() const
{
    auto *step = new PlateCommand(text(), {}, before, after, proxy, written);
    step->changes = changes;
    step->done = done;
    return step;
}

void PlateCommand::crossChanges()
{
    // The step holds every cell it changed, the computed volumes included:
    // they are written back, not computed again.
    BulkWrite bulk(proxy, BulkWrite::Volumes::AsWritten);
    QVector<CellChange> cells = changes.unpacked();
    swapChanges(proxy->sourceModel(), &cells);
    changes = PackedChanges(cells);
}
