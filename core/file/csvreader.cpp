/*
 * Walks the text with one cursor, handing out a record per call of next(). Position and line count
 * stay in the reader, so each call resumes after the line break that ended the last record. Once a
 * reason to stop is stored, every later call returns false.
 */
#include "core/file/csvreader.h"

#include <QCoreApplication>

bool CsvRecord::isBlank() const
{
    for (const QString &field : fields) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}

CsvReader::CsvReader(const QString &text, QChar separator)
    : text(text), separator(separator)
{
}

bool CsvReader::next(CsvRecord *record)
{
    const int size = text.size();
    if (at >= size || !stopped.isEmpty())
        return false;
    record->line = line;
    record->fields.clear();
    QString field;
    bool quoted = false;
    int quoteLine = 0;
    auto endField = [&] {
        // Checked before appending, so a record of exactly maxFields fields passes and one more
        // field stops the reader.
        if (record->fields.size() >= maxFields) {
            stopped = QCoreApplication::translate("CsvReader", "line %1 has more than %2 fields")
                              .arg(record->line)
                              .arg(maxFields);
            return false;
        }
        record->fields.append(field);
        field.clear();
        return true;
    };
    for (; at < size; ++at) {
        const QChar c = text.at(at);
        if (quoted) {
            if (c == QLatin1Char('"') && at + 1 < size && text.at(at + 1) == QLatin1Char('"')) {
                field += c;
                ++at;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                // CR LF inside quotes counts as one line, at its LF; a lone CR counts by itself.
                if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (at + 1 == size || text.at(at + 1) != QLatin1Char('\n'))))
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a field only while nothing has been gathered for it: "a"b reads as ab, and
        // a"b keeps its quote.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            quoteLine = line;
        } else if (c == separator) {
            if (!endField())
                return false;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && at + 1 < size && text.at(at + 1) == QLatin1Char('\n'))
                ++at;
            ++at;
            ++line;
            return endField();
        } else {
            field += c;
        }
    }
    if (quoted) {
        // The rest of the text would be one field: nothing after the quote is what it seems.
        stopped = QCoreApplication::translate("CsvReader", "line %1 opens a quoted field that no quote closes")
                          .arg(quoteLine);
        return false;
    }
    // A last record needs no line break: "a," gives "a" and an empty field.
    return endField();
}

QString CsvReader::error() const
{
    return stopped;
}
