#include "app/platecommand.h"

#include "core/bulkwrite.h"

#include <QSortFilterProxyModel>

PlateCommand::PlateCommand(const QString &text, QVector<CellChange> cellChanges, const Side &sideBefore,
                           const Side &sideAfter, QSortFilterProxyModel *tableProxy,
                           std::function<void(const Side &reached)> afterWriting)
    : QUndoCommand(text)
    , changes(std::move(cellChanges))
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

void PlateCommand::crossChanges()
{
    // The step holds every cell it changed, the computed volumes included:
    // they are written back, not computed again.
    BulkWrite bulk(proxy, BulkWrite::Volumes::AsWritten);
    swapChanges(proxy->sourceModel(), &changes);
}
