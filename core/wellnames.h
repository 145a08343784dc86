#pragma once

#include <QStringList>

// The 96 well names in plate order: "A1" ... "A9", "A_10" ... "A_12", "B1" ...
// "H_12". The underscore keeps every name from occurring inside another and
// makes ascending text order the plate order, which the filter and the sort
// of the selection table rely on.
constexpr int plateRows = 8;
constexpr int plateColumns = 12;
constexpr int wellCount = plateRows * plateColumns;

QString wellName(int row, int column);
QStringList wellNames();
// the plate-order index of a well name, or -1 for a text that names no well
int wellIndex(const QString &name);
// "A_10" as the exports spell it: "A10"
QString exportWellName(const QString &well);
// the index of a well named either way, "A_10" or "A10", or -1
int wellIndexOfEitherSpelling(const QString &name);
