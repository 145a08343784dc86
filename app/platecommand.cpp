#include "app/platecommand.h"

#include "core/bulkwrite.h"

#include <QSortFilterProxyModel>

PlateCommand::PlateCommand(const QString &text, const QVector<CellChange> &cellChanges, const QString &before,
                           const QString &after, QSortFilterProxyModel *tableProxy,
                           std::function<void(const QString &file)> afterWriting)
    : QUndoCommand(text)
    , changes(cellChanges)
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
        writeChanges(proxy->sourceModel(), changes, false);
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
        writeChanges(proxy->sourceModel(), changes, true);
    }
    done = true;
    written(fileAfter);
}
