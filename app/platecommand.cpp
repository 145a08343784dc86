#include "app/platecommand.h"

#include "core/bulkwrite.h"

#include <QSortFilterProxyModel>

PlateCommand::PlateCommand(const QString &text, QVector<CellChange> cellChanges, const QString &before,
                           const QString &after, QSortFilterProxyModel *tableProxy,
                           std::function<void(const QString &file)> afterWriting)
    : QUndoCommand(text)
    , changes(std::move(cellChanges))
    , fileBefore(before)
    , fileAfter(after)
    , proxy(tableProxy)
    , written(std::move(afterWriting))
{
}

void PlateCommand::undo()
{
    {
        BulkWrite bulk(proxy);
        swapChanges(proxy->sourceModel(), &changes);
    }
    done = false;
    written(fileBefore);
}

void PlateCommand::redo()
{
    // Pushed after the action itself has written its cells.
    if (done)
        return;
    {
        BulkWrite bulk(proxy);
        swapChanges(proxy->sourceModel(), &changes);
    }
    done = true;
    written(fileAfter);
}
