#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The text of a CSV file that a user brings from elsewhere (a layout, a
// compound list), whatever a spreadsheet saved it as.

// The text in UTF-8, with or without a byte order mark, or in UTF-16 of
// either byte order, told by its mark or, without one, by the zero bytes of
// its first two characters, as an ASCII header has them. Bytes of no
// character, half a character or a NUL byte refuse it; the error names the
// line and calls the text by its kind ("layout").
bool decodedCsv(const QByteArray &bytes, const QString &kind, QString *text, QString *error);

// The separator of the text: of comma, semicolon and tab, the one its first
// line with any of them holds most often, outside quotes.
QChar csvSeparatorOf(const QString &text);
