#pragma once

#include "model/platesnapshot.h"

#include <QUndoCommand>

#include <functional>

class QAbstractItemModel;

// One user action on the plate as an undo step: only the cells it changed,
// before and after. It is made once the action is done, so its first redo
// has nothing to write; later ones write the action's values again, undo
// writes the old ones back, and either then lets the window catch up.
class PlateCommand : public QUndoCommand
{
public:
    PlateCommand(const QString &text, const QList<CellChange> &changes, QAbstractItemModel *table,
                 std::function<void()> written);

    void undo() override;
    void redo() override;

private:
    QList<CellChange> changes;
    QAbstractItemModel *table;
    std::function<void()> written;
    bool done = true;
};
