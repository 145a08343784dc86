#pragma once

#include <QString>

// One row of a compound list: a compound, its stock, and the series it is
// to be given on a plate (points from Top down, each a Factor below the
// last).
struct Compound
{
    int line = 0; // the line of the list it was read from
    QString name;
    double stock = 0;
    QString stockUnit;
    double molarMass = 0; // 0 when the list gives none
    QString vehicle;      // empty: none
    double vehicleInStock = 0;
    double top = 0;
    QString topUnit;
    double factor = 0;
    int points = 0;
};
