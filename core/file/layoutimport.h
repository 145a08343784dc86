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
// The text is UTF-8, with or without a byte order mark, or UTF-16 of either
// byte order, with or without one; its fields are separated by commas,
// semicolons or tabs, whichever its first line of fields holds most, and in
// a semicolon-separated layout a comma in a number is its decimal point. An
// apostrophe that the program's own CSV put before a text that starts like
// a spreadsheet formula is taken away.
// The wells it names go into a plate of the given size, or, without one,
// of the smallest standard size that holds them all; every other well is
// empty, and the limits are the defaults of the size. A layout is refused
// whole, the error naming what is missing or each bad line with its
// number, when it is no text in those encodings (a NUL byte, bytes of no
// character), a quote is never closed, a line has more fields than any
// layout, a needed column is missing, a column or grid of one field is
// given twice, a well or a grid's row is given twice, a well or a grid's
// row or column is off the plate, a cell is no number where one is needed,
// or a cell holds what a saved plate could not open again.
bool readLayout(const QByteArray &bytes, const PlateFormat *plate, ExperimentContent *content, QString *error);

// Reads the bytes of a layout file as readExperimentFile reads an
// experiment, within the same size limit, which a refusal names as the
// limit for layouts.
bool readLayoutFile(const QString &fileName, QByteArray *bytes, QString *error);

// The experiment file of a layout that readLayout read, as Save writes the plate.
QByteArray layoutExperimentBytes(const ExperimentContent &content);
