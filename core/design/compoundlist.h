#pragma once

#include "core/design/compound.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads a compound list: CSV with a header line naming the columns Compound,
// Stock, Stock_units, Molar_mass (optional), Vehicle, Vehicle_in_stock, Top,
// Top_units, Factor and Points in any order and case, then one compound a
// line; in the encodings and with the separators of a layout, a comma in a
// number of a semicolon-separated list being its decimal point. Refused
// whole, the error naming the missing columns or each bad line with its
// number: a number that is none or out of range, a unit the program does not
// know, an empty name, a compound given twice.
bool readCompoundList(const QByteArray &bytes, QList<Compound> *compounds, QString *error);
