#pragma once

#include "core/plate/platesnapshot.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

// The cells of one undo step packed into a few bytes each, for a history of
// many whole-plate steps: the cells as runs of rows down each column, and
// their values in the same order, where a value like the one above it (the
// same unit or name down a column, an empty cell) takes no room and a
// number takes eight bytes. Unpacking gives every value back exactly, its
// type and a null text included. The undo step packs its cells and unpacks
// them to write them back.
class PackedChanges
{
public:
    PackedChanges() = default;
    explicit PackedChanges(const QVector<CellChange> &changes);

    // the changes, column by column and down each column
    QVector<CellChange> unpacked() const;
    bool isEmpty() const { return changeCount == 0; }
    // the memory the packed changes hold
    qint64 bytes() const;

private:
    // for each run: its column, first row and length
    QByteArray runs;
    // a tag for each value, or one for the values like the value before
    // them, with what the tag needs
    QByteArray values;
    // values of a type without a packed form, as they are
    QVector<QVariant> others;
    int changeCount = 0;
};
