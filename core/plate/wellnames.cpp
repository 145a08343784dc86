/*
 * Converts between zero-based row and column indices and well names, and orders texts by the wells
 * they name. wellName puts a number behind rowLetters, parseWellName is its inverse, and
 * plateOrderLess compares what the parser gets from both texts. Nothing is kept between calls.
 */
#include "core/plate/wellnames.h"

QString rowLetters(int row)
{
    // Row 25 gives "Z", row 26 gives "AA" and row 31 gives "AF".
    if (row < 26)
        return QString(QLatin1Char('A' + row));
    return QStringLiteral("A") + QLatin1Char('A' + row - 26);
}

QString wellName(int row, int column)
{
    const int number = column + 1;
    if (number < 10)
        return rowLetters(row) + QString::number(number);
    return rowLetters(row) + QLatin1Char('_') + QString::number(number);
}

bool parseWellName(const QString &name, int *row, int *column)
{
    // Checked character by character: this runs for every row a view
    // filters or sorts, so it makes no text of its own.
    const int size = name.size();
    const QChar *c = name.constData();
    auto letter = [](QChar ch) { return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'); };
    auto digit = [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); };
    // The shortest name is a letter and a digit. The size test also has to come first because c[1]
    // is read below.
    if (size < 2 || !letter(c[0]))
        return false;
    int at = 1;
    int parsedRow = c[0].unicode() - 'A';
    if (letter(c[1])) {
        // two letters: AA to AF
        if (c[0] != QLatin1Char('A'))
            return false;
        // "AF" gives 26 + 5 = 31, the last row; "AG" gives 32 and is turned away by the bounds
        // check at the end.
        parsedRow = 26 + c[1].unicode() - 'A';
        at = 2;
    }
    int number = 0;
    // For "AA" nothing is left, so both branches fail on the length before c[at] is read.
    const int rest = size - at;
    if (rest == 1 && digit(c[at]) && c[at] != QLatin1Char('0')) {
        number = c[at].unicode() - '0';
    } else if (rest == 3 && c[at] == QLatin1Char('_') && digit(c[at + 1]) && c[at + 1] != QLatin1Char('0')
               && digit(c[at + 2])) {
        // exactly as the plate spells it: "A_10", never "A10", "A_9" or "A01"
        number = (c[at + 1].unicode() - '0') * 10 + c[at + 2].unicode() - '0';
    } else {
        return false;
    }
    // Column 48 passes and 49 does not. The outputs are set only after this last test, so a
    // refused text leaves the caller's values as they were.
    if (number > largestPlateColumns || parsedRow >= largestPlateRows)
        return false;
    *row = parsedRow;
    *column = number - 1;
    return true;
}

QString exportWellName(const QString &well)
{
    return QString(well).remove(QLatin1Char('_'));
}

bool plateOrderLess(const QString &a, const QString &b)
{
    int rowA = 0, columnA = 0, rowB = 0, columnB = 0;
    const bool wellA = parseWellName(a, &rowA, &columnA);
    const bool wellB = parseWellName(b, &rowB, &columnB);
    if (wellA && wellB)
        return rowA != rowB ? rowA < rowB : columnA < columnB;
    // Exactly one text names a well here, and a comes first if it is that one.
    if (wellA != wellB)
        return wellA;
    return a < b;
}
