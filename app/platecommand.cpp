#include "app/platecommand.h"

PlateCommand::PlateCommand(const QString &text, const QList<CellChange> &cellChanges, QAbstractItemModel *plate,
                           std::function<void()> afterWriting)
    : QUndoCommand(text)
    , changes(cellChanges)
    , table(plate)
    , written(std::move(afterWriting))
{
}

void PlateCommand::undo()
{
    writeChanges(table, changes, false);
    done = false;
    written();
}

void PlateCommand::redo()
{
    // Pushed after the action itself has written its cells.
    if (done)
        return;
    writeChanges(table, changes, true);
    done = true;
    written();
}
