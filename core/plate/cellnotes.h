#pragma once

#include <QString>

// What a view of the plate table marks on its cells: whether a cell of a
// well has a note, and its text. The plate's checks fill it in; the table
// only shows it.
class CellNotes
{
public:
    virtual ~CellNotes() = default;

    virtual bool isEmpty() const = 0;
    virtual bool cellHasNote(int well, int column) const = 0;
    // the texts of the notes of one cell, a line each
    virtual QString cellNote(int well, int column) const = 0;
};
