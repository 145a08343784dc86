#pragma once

#include "core/platesnapshot.h"

#include <QUndoCommand>

#include <functional>

class QSortFilterProxyModel;

// One user action on the plate as an undo step: only the cells it changed,
// each with its value on the other side of the step, crossed as one batch so that each row is
// recomputed once. It is made once the action is done, so its first redo
// has nothing to write; later ones write the action's values again, undo
// writes the old ones back, and either then lets the window catch up.
class PlateCommand : public QUndoCommand
{
public:
    // the plate's file before and after the action go with it, so that
    // undoing an Open returns to the file shown before
    PlateCommand(const QString &text, QVector<CellChange> changes, const QString &fileBefore,
                 const QString &fileAfter, QSortFilterProxyModel *proxy,
                 std::function<void(const QString &file)> written);

    void undo() override;
    void redo() override;

private:
    QVector<CellChange> changes;
    QString fileBefore;
    QString fileAfter;
    // the view of the plate table the step is written through, in one batch
    QSortFilterProxyModel *proxy;
    std::function<void(const QString &file)> written;
    bool done = true;
};
