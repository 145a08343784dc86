#pragma once

#include <QList>
#include <QString>

// What each column of the plate is called in the files that name it, in
// one table: the experiment file's attribute, which is also the table's
// key for the column, and a layout's column, with whether a layout's
// column holds a number. The two files spell some columns apart
// ("Concunits" and "Concentration_units"), as they always have.
struct ColumnName
{
    int column;         // a PlateColumn, or ColumnName::molarMass
    QString fileKey;    // the experiment file's attribute ("Concunits")
    QString layoutName; // a layout's column ("Concentration_units"); empty where a layout has none
    bool number;        // what a layout gives in it is read as a number

    // the molar mass each well keeps beside its columns
    static constexpr int molarMass = -1;

    // Every column in PlateColumn order, the molar mass last.
    static const QList<ColumnName> &all();
    // The names of a column, or of the molar mass.
    static const ColumnName &of(int column);
};
