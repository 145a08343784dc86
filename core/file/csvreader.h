#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// One record of a CSV text and the line of the text it starts on (from 1):
// a quoted field may span lines, so records and lines can part.
struct CsvRecord
{
    int line = 0;
    QStringList fields;

    // a record of no fields or of empty fields only
    bool isBlank() const;
};

// Reads the records of a CSV text one at a time, so that a large text is
// never held as records all at once. Lines may end with CR LF, LF or CR
// alone; a field in double quotes may hold the separator, quotes (doubled)
// and line breaks; a quote inside an unquoted field is kept as it is. The
// text is read, never copied, and must outlive the reader.
class CsvReader
{
public:
    // No CSV the program meets has records anywhere near this wide; a
    // wider one is refused rather than held field by field.
    static constexpr int maxFields = 4096;

    explicit CsvReader(const QString &text, QChar separator = QLatin1Char(','));

    // The next record into record; false at the end of the text, or where
    // the text cannot be read on (error() says why).
    bool next(CsvRecord *record);

    // why reading stopped before the end, with the line, or an empty text
    QString error() const;

private:
    const QString &text;
    const QChar separator;
    int at = 0;
    int line = 1;
    QString stopped;
};
