#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Comma-separated text as RFC 4180 writes it: fields that hold a comma, a
// quote or a line break in double quotes, quotes doubled, lines ended by
// CR LF. Every CSV the program writes goes through csvBytes, and every one
// it reads through csvRecords.

QByteArray csvBytes(const QList<QStringList> &lines);

// One record of a CSV text and the line of the text it starts on (from 1):
// a quoted field may span lines, so records and lines can part.
struct CsvRecord
{
    int line = 0;
    QStringList fields;

    // a record of no fields or of empty fields only
    bool isBlank() const;
};

// The records of a text, in order, blank ones included. Lines may end with
// CR LF or LF alone; a quote inside an unquoted field is kept as it is.
QList<CsvRecord> csvRecords(const QString &text);
