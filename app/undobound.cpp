#include "app/undobound.h"

#include "app/platecommand.h"

#include <QLocale>
#include <QSignalBlocker>
#include <QUndoStack>

UndoBound::UndoBound(QUndoStack *history, QObject *parent)
    : QObject(parent)
    , stack(history)
{
    // An undo crosses the step at the index it reaches. A redo crosses the
    // one before its index, which an undo since the last push reached
    // first: steps are redone only after they were undone, so the lowest
    // index the history reaches is the first step crossed.
    connect(stack, &QUndoStack::indexChanged, this, [this](int index) {
        firstCrossed = qMin(firstCrossed, index);
    });
}

void UndoBound::push(PlateCommand *step)
{
    updateHeld();
    stack->push(step);
    costs.append(step->bytes());
    held += costs.last();
    firstCrossed = costs.size();
    if (held <= maxBytes)
        return;
    // The step just done always stays.
    int dropped = 0;
    while (held > maxBytes / 4 * 3 && dropped < costs.size() - 1)
        held -= costs.at(dropped++);
    costs.remove(0, dropped);
    dropOldest(dropped);
    firstCrossed = costs.size();
    if (told)
        return;
    told = true;
    emit stepsDropped(tr("The oldest undo steps were dropped: undo keeps at most %1 of steps.")
                              .arg(QLocale().formattedDataSize(maxBytes, 0)));
}

void UndoBound::updateHeld()
{
    // A cleared history is at index 0 too.
    const int index = stack->index();
    while (costs.size() > index)
        held -= costs.takeLast();
    for (int k = firstCrossed; k < costs.size(); ++k) {
        const qint64 now = static_cast<const PlateCommand *>(stack->command(k))->bytes();
        held += now - costs.at(k);
        costs[k] = now;
    }
}

void UndoBound::dropOldest(int count)
{
    // Right after a push every step is done, the one just pushed the last.
    const int clean = stack->cleanIndex();
    QVector<PlateCommand *> kept;
    for (int k = count; k < stack->count(); ++k)
        kept.append(static_cast<const PlateCommand *>(stack->command(k))->copy());
    // The history ends as it was seen, its last step and clean state alike:
    // nothing it tells the window changes.
    const QSignalBlocker quiet(stack);
    stack->clear();
    for (int k = 0; k < kept.size(); ++k) {
        if (count + k == clean)
            stack->setClean();
        // done already: the push writes nothing
        stack->push(kept.at(k));
    }
    if (clean < count)
        stack->resetClean();
}
