/*
 * Holds a plate's size and converts between well names, row-by-row indexes and column-by-column
 * positions. The looser spelling is rewritten into the exact one and goes through the same lookup,
 * so both agree on which wells exist.
 */
#include "core/plate/plateformat.h"

#include "core/plate/wellnames.h"

#include <QCoreApplication>

PlateFormat::PlateFormat(int rows, int columns)
    : rowCount(rows)
    , columnCount(columns)
{
}

QList<PlateFormat> PlateFormat::standardFormats()
{
    return {{2, 3}, {3, 4}, {4, 6}, {6, 8}, {8, 12}, {16, 24}, {32, 48}};
}

PlateFormat PlateFormat::ofWellCount(int wells)
{
    for (const PlateFormat &format : standardFormats()) {
        if (format.wellCount() == wells)
            return format;
    }
    // A format of 0 x 0 has no wells and fails isStandard, which is how a caller can tell that no
    // plate matched.
    return PlateFormat(0, 0);
}

bool PlateFormat::isStandard() const
{
    return standardFormats().contains(*this);
}

QString PlateFormat::description() const
{
    return QCoreApplication::translate("PlateFormat", "%1 wells (%2 x %3)")
            .arg(wellCount())
            .arg(rowCount)
            .arg(columnCount);
}

QStringList PlateFormat::wellNames() const
{
    QStringList names;
    names.reserve(wellCount());
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column)
            names.append(wellName(row, column));
    }
    return names;
}

int PlateFormat::wellIndex(const QString &name) const
{
    int row = 0;
    int column = 0;
    // A name may parse and still lie off this plate, hence the bounds. On 8 x 12, row 1 and column
    // 2 give 1 * 12 + 2 = 14.
    if (!parseWellName(name, &row, &column) || row >= rowCount || column >= columnCount)
        return -1;
    return row * columnCount + column;
}

int PlateFormat::wellIndexOfEitherSpelling(const QString &given) const
{
    // Row letters in either case: "a2" is A2. Only ASCII letters are raised,
    // so that no other character becomes a row.
    QString name = given;
    for (QChar &c : name) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    const int index = wellIndex(name);
    if (index >= 0)
        return index;
    // Without the underscore no name stands for two wells either: the
    // letters end where the digits begin.
    int letters = 0;
    while (letters < name.size() && name.at(letters) >= QLatin1Char('A') && name.at(letters) <= QLatin1Char('Z'))
        ++letters;
    const QStringRef digits = name.midRef(letters);
    // Two digits without a leading zero are what the underscore form is tried for: "a10" has
    // become "A10" and is looked up as "A_10".
    if (digits.size() != 2 || digits.startsWith(QLatin1Char('0')))
        return -1;
    return wellIndex(name.left(letters) + QLatin1Char('_') + digits);
}

int PlateFormat::handlerPosition(int well) const
{
    // On 8 x 12, well 14 lies in row 1, column 2: two full columns of 8, then 1 + 1, give 18. The
    // format must have columns, as the count divides.
    return (well % columnCount) * rowCount + well / columnCount + 1;
}
