#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// The plate map as a table, one line for each well of the plate in plate
// order, for analysis tools that read a plate's layout and for reading
// back with File › Import Layout… or tessaro-cli import. Numbers are
// written as the experiment file keeps them, so that a layout read back
// gives the same plate, byte for byte.

// The columns, in the order they are written: the well, its row letters
// and column number, what the plate table holds of it, its molar mass, its
// role, its buffer and, last, the vehicle with its shares of the stock and
// of the well, empty for a well without one. The vehicle's columns follow
// the buffer in every layout, so that a tool reading the columns by their
// places finds the same ones in every plate.
QStringList layoutColumns();

// What a well is for: "control" for a vehicle control beside its series,
// "sample" for any other well that holds a series, an empty text for one
// that holds none.
QString wellRole(const QAbstractItemModel *plateTable, int row);

// Every well of the plate table, the wells spelt as the exports spell them ("A10").
QByteArray layoutCsv(const QAbstractItemModel *plateTable);
