#pragma once

#include <QString>

// Well names, whatever the plate: the row letters (A to Z, then AA to AF)
// and the column number, with "_" before a number of two digits: "A1" ...
// "A9", "A_10" ... "AF_48". The underscore keeps every name from occurring
// inside another; "A1" is never part of "AA1" either, because names are
// always matched whole.

// the rows and columns of the largest plate, 1536 wells: no name is beyond them
constexpr int largestPlateRows = 32;
constexpr int largestPlateColumns = 48;

// the letters of a row: "A" ... "Z", "AA" ... "AF"
QString rowLetters(int row);
QString wellName(int row, int column);
// The row and column a text names exactly as a plate would spell it,
// whatever the plate's size; false for a text that is no well name.
bool parseWellName(const QString &name, int *row, int *column);
// "A_10" as the exports spell it: "A10"
QString exportWellName(const QString &well);
// Compares two well names in plate order (row by row), which ascending text
// order is not once rows have two letters; a text that is no well name
// comes after every well, in text order.
bool plateOrderLess(const QString &a, const QString &b);
