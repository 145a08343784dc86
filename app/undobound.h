#pragma once

#include <QObject>
#include <QVector>

class PlateCommand;
class QUndoStack;

// Keeps the window's undo history within a bound of memory: each step is
// pushed through here, and once the steps hold more than the bound, the
// oldest go until they hold three quarters of it, so that the next steps
// find room before any more go. The first time steps go it says so, once.
class UndoBound : public QObject
{
    Q_OBJECT

public:
    // 64 MiB: some 1,500 whole-plate steps of a 1536-well plate, and many
    // thousands of a 96-well one or of single cells
    static constexpr qint64 defaultBytes = 64 * 1024 * 1024;

    UndoBound(QUndoStack *history, QObject *parent);

    void setBytes(qint64 bound) { maxBytes = bound; }
    qint64 bytes() const { return maxBytes; }

    // Pushes the step, which does it, and drops the oldest steps past the
    // bound.
    void push(PlateCommand *step);

signals:
    // the first time steps were dropped, what to tell the user
    void stepsDropped(const QString &message);

private:
    // Brings what each step holds up to date: the steps past the index go
    // with the next push, and a step undone or done again holds the other
    // side's values now.
    void updateHeld();
    // Lets the first steps go: the others move into a history of their own,
    // which keeps the clean state where it was.
    void dropOldest(int count);

    QUndoStack *stack;
    qint64 maxBytes = defaultBytes;
    // what each step held when last looked at, and their sum
    QVector<qint64> costs;
    qint64 held = 0;
    // the first step crossed since the last push
    int firstCrossed = 0;
    bool told = false;
};
