#pragma once

#include "core/file/csvreader.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Comma-separated text as RFC 4180 writes it: fields that hold a comma, a
// quote or a line break in double quotes, quotes doubled, lines ended by
// CR LF. Every CSV the program writes goes through csvBytes, and every one
// it reads through a CsvReader.

// A text field that a spreadsheet would take for a formula (it starts with
// =, +, -, @, a tab or a carriage return) is written with an apostrophe in
// front, which spreadsheets hide; so is one that already starts with
// apostrophes before such a character, so that reading takes exactly one
// away. A number ("-5", "+1e3") is written as it is.
QByteArray csvBytes(const QList<QStringList> &lines);

// A field as written, without the apostrophe that csvBytes put in front.
QString withoutFormulaGuard(const QString &field);
