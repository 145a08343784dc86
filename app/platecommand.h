#pragma once

#include "core/platesnapshot.h"

#include <QUndoCommand>

#include <functional>

class QSortFilterProxyModel;

// One user action on the plate as an undo step: only the cells it changed,
// before and after, written back as one batch so that each row is
// recomputed once. It is made once the action is done, so its first redo
// has nothing to write; later ones write the action's values again, undo
// writes the old ones back, and either then lets the window catch up.
class PlateCommand : public QUndoCommand
{
public:
    PlateCommand(const QString &text, const QList<CellChange> &changes, QSortFilterProxyModel *proxy,
                 std::function<void()> written);

    void undo() override;
    void redo() override;

private:
    QList<CellChange> changes;
    // the view of the plate table the step is written through, in one batch
    QSortFilterProxyModel *proxy;
    std::function<void()> written;
    bool done = true;
};
