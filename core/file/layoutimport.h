#pragma once

#include "core/file/experimentfile.h"

#include <QByteArray>

class PlateFormat;

// Reads a plate's layout from CSV, in either of two shapes:
// - a table with a header line and one line for each well, as Export ›
//   Layout writes it: its columns in any order, columns it does not know
//   passed over, the well named as "A1", "A01" or "A_10" in the Well
//   column, which is needed together with Concentration; a Role of
//   "control" marks a control well, and Vehicle, Vehicle_in_stock and
//   Vehicle_in_wells give the vehicle and its shares (percent);
// - plate-shaped grids, as plate readers export them: for each column of
//   the layout a line naming it (a unit may follow in brackets:
//   "Concentration (uM)"), then a grid with the column numbers across its
//   top and the row letters down its side; the name may also stand in the
//   grid's top left corner. A Concentration grid is needed.
// The wells it names go into a plate of the given size, or, without one,
// of the smallest standard size that holds them all; every other well is
// empty, and the limits are the defaults of the size. A layout that does
// not fit the plate, lacks a needed column, or has bad lines is refused
// whole: the error names what is missing, or each bad line with its number.
bool readLayout(const QByteArray &bytes, const PlateFormat *plate, ExperimentContent *content, QString *error);

// The experiment file of a layout that readLayout read, as Save writes the plate.
QByteArray layoutExperimentBytes(const ExperimentContent &content);
