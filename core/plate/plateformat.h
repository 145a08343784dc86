#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The size of a plate: its rows and columns. Wells are numbered in plate
// order, row by row from A1; every reader of the plate table takes the
// numbering from the table's format.
class PlateFormat
{
public:
    // the 96-well plate, 8 x 12, which a file without a size holds
    PlateFormat() = default;
    PlateFormat(int rows, int columns);

    // the standard plates, smallest first: 6, 12, 24, 48, 96, 384 and 1536 wells
    static QList<PlateFormat> standardFormats();
    // the standard format of so many wells, or an invalid one
    static PlateFormat ofWellCount(int wells);

    int rows() const { return rowCount; }
    int columns() const { return columnCount; }
    int wellCount() const { return rowCount * columnCount; }
    bool isStandard() const;
    // "384 wells (16 x 24)"
    QString description() const;

    // the well names in plate order
    QStringList wellNames() const;
    // the plate-order index of a well named exactly as on the plate
    // ("A_10"), or -1 for a text that names no well of this format
    int wellIndex(const QString &name) const;
    // the index of a well named either way, "A_10" or "A10", its row
    // letters in either case ("a10"), or -1
    int wellIndexOfEitherSpelling(const QString &given) const;
    // the position a liquid handler gives a well: counted down the columns from 1
    int handlerPosition(int well) const;

    bool operator==(const PlateFormat &other) const
    {
        return rowCount == other.rowCount && columnCount == other.columnCount;
    }
    bool operator!=(const PlateFormat &other) const { return !(*this == other); }

private:
    int rowCount = 8;
    int columnCount = 12;
};
