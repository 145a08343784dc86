/*
 * Spells wells from zero-based indices and reads the names back. The parser first takes a text
 * apart loosely, then spells the result with wellName and demands the same text, so the two must
 * change together. plateOrderLess sorts by the parsed indices.
 */
#include "core/wellnames.h"

QString rowLetters(int row)
{
    if (row < 26)
        return QString(QLatin1Char('A' + row));
    return QStringLiteral("A") + QLatin1Char('A' + row - 26);
}

QString wellName(int row, int column)
{
    const int number = column + 1;
    // Column 8 of row 0 gives "A9", column 9 gives "A_10".
    if (number < 10)
        return rowLetters(row) + QString::number(number);
    return rowLetters(row) + QLatin1Char('_') + QString::number(number);
}

bool parseWellName(const QString &name, int *row, int *column)
{
    // Counts up to three capitals, so that "AAA1" is seen to have too many.
    int letters = 0;
    while (letters < name.size() && letters < 3 && name.at(letters) >= QLatin1Char('A')
           && name.at(letters) <= QLatin1Char('Z'))
        ++letters;
    if (letters == 0 || letters > 2)
        return false;
    // The last letter gives the place within its block of 26: "C" is row 2, and "AC" is 2 + 26 =
    // 28.
    int parsedRow = name.at(letters - 1).unicode() - 'A';
    if (letters == 2) {
        if (name.at(0) != QLatin1Char('A'))
            return false;
        parsedRow += 26;
    }
    bool ok = false;
    QStringRef digits = name.midRef(letters);
    // The underscore is optional at this point: "A10" still yields 10 and fails only when it is
    // compared with "A_10".
    if (digits.startsWith(QLatin1Char('_')))
        digits = digits.mid(1);
    // Only ASCII digits: a sign, a blank or another script's digit names no well.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // A name without digits, such as "A", gets through the loop above and fails here, as does a
    // number too large for an int.
    const int number = digits.toInt(&ok);
    if (!ok || number < 1 || number > largestPlateColumns || parsedRow >= largestPlateRows)
        return false;
    // Exactly as the plate spells it: "A_10", never "A10", "A_9" or "A01".
    if (wellName(parsedRow, number - 1) != name)
        return false;
    *row = parsedRow;
    *column = number - 1;
    // Row and column are set only on this path; a refused text leaves them alone.
    return true;
}

QString exportWellName(const QString &well)
{
    // remove works in place, so it is given a copy.
    return QString(well).remove(QLatin1Char('_'));
}

bool plateOrderLess(const QString &a, const QString &b)
{
    int rowA = 0, columnA = 0, rowB = 0, columnB = 0;
    const bool wellA = parseWellName(a, &rowA, &columnA);
    const bool wellB = parseWellName(b, &rowB, &columnB);
    if (wellA && wellB)
        return rowA != rowB ? rowA < rowB : columnA < columnB;
    // A well sorts ahead of other text: "H_12" comes before "Blank".
    if (wellA != wellB)
        return wellA;
    return a < b;
}
