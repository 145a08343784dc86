/*
 * Builds well names from zero-based positions, listing them row by row.
 */
#include "model/wellnames.h"

QString wellName(int row, int column)
{
    const QChar letter(QLatin1Char('A' + row));
    const int number = column + 1;
    // An underscore precedes numbers from 10 up: row 0 gives A9 at column 8 and A_10 at column 9.
    if (number < 10)
        return letter + QString::number(number);
    return letter + QLatin1Char('_') + QString::number(number);
}

QStringList wellNames()
{
    QStringList names;
    names.reserve(wellCount);
    for (int row = 0; row < plateRows; ++row) {
        for (int column = 0; column < plateColumns; ++column)
            names.append(wellName(row, column));
    }
    return names;
}
