#pragma once

#include "core/file/experimentfile.h"
#include "core/plate/packedchanges.h"
#include "core/plan/pipettinglimits.h"

#include <QUndoCommand>

#include <functional>

class QSortFilterProxyModel;

// One user action on the plate as an undo step: only the cells it changed,
// each with its value on the other side of the step, packed, crossed as one
// batch that the table announces once. It is made once the action is done,
// so its first redo has nothing to write; later ones write the action's
// values again, undo writes the old ones back, and either then lets the
// window catch up with the plate the step returns to. A step may change no
// cell at all: a change of the pipetting limits, or an Open of a file that
// holds the plate already shown.
class PlateCommand : public QUndoCommand
{
public:
    // What the window shows of a plate besides its cells: the document it
    // belongs to (so that undoing an Open returns to the file shown before,
    // and a state saved since shows under the file it was saved to) and the
    // pipetting limits it had (so that undo brings them back). Its findings
    // are found again: kept for every step of a large plate, they would
    // take many times the room of its cells. The design it was laid out
    // from goes with it, so that undoing a design leaves none behind.
    struct Side
    {
        int document = 0;
        PipettingLimits limits;
        DesignAttributes design;
    };

    PlateCommand(const QString &text, const QVector<CellChange> &changes, const Side &before, const Side &after,
                 QSortFilterProxyModel *proxy, std::function<void(const Side &reached)> written);

    void undo() override;
    void redo() override;

    // about the memory the step holds
    qint64 bytes() const;
    // A new step, done, for the same action, sharing this one's changes: a
    // history moves its steps into new ones when it lets its oldest go.
    PlateCommand *copy() const;

private:
    // writes each changed cell's other value, keeping the one it replaces
    void crossChanges();

    PackedChanges changes;
    Side before;
    Side after;
    // the view of the plate table the step is written through, in one batch
    QSortFilterProxyModel *proxy;
    std::function<void(const Side &reached)> written;
    bool done = true;
};
