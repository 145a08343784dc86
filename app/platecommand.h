#pragma once

#include "core/platenotes.h"
#include "core/platesnapshot.h"

#include <QUndoCommand>

#include <functional>

class QSortFilterProxyModel;

// One user action on the plate as an undo step: only the cells it changed,
// each with its value on the other side of the step, crossed as one batch
// that the table announces once. It is made once the action is done,
// so its first redo has nothing to write; later ones write the action's
// values again, undo writes the old ones back, and either then lets the
// window catch up with the plate the step returns to.
class PlateCommand : public QUndoCommand
{
public:
    // What the window shows of a plate besides its cells: the file it came
    // from (so that undoing an Open returns to the file shown before) and
    // its findings (so that neither undo nor redo checks the plate again).
    struct Side
    {
        QString file;
        PlateNotes notes;
    };

    PlateCommand(const QString &text, QVector<CellChange> changes, const Side &before, const Side &after,
                 QSortFilterProxyModel *proxy, std::function<void(const Side &reached)> written);

    void undo() override;
    void redo() override;

private:
    // writes each changed cell's other value, keeping the one it replaces
    void crossChanges();

    QVector<CellChange> changes;
    Side before;
    Side after;
    // the view of the plate table the step is written through, in one batch
    QSortFilterProxyModel *proxy;
    std::function<void(const Side &reached)> written;
    bool done = true;
};
