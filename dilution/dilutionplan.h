#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What one pipetting calculation starts from: the wells ordered by
// concentration, highest first, and the units of the series.
struct DilutionInputs
{
    QStringList wellNames;
    QList<double> concentrations;   // c(0) .. c(n-1), in concentrationUnit
    QList<double> wellVolumes;      // w(0) .. w(n-1), in volumeUnit
    double stockConcentration = 0;  // in stockUnit
    QString stockUnit;
    QString concentrationUnit;
    QString volumeUnit;
};

// The volumes of the serial dilution. Each warning is a fact in the result;
// the calculator decides how to show it.
struct DilutionPlan
{
    QString commonUnit;            // CU, the base unit of the series unit
    QString amountUnit;            // AU, the unit of totalAmount
    double totalSubstance = 0;     // S, grams or moles
    double totalAmount = 0;        // T, in amountUnit
    double stockVolume = 0;        // Vs, in the volume unit
    QList<double> volumes;         // V(0) .. V(n-1), in the volume unit
    bool sampleAboveStock = false; // c(0) is greater than the stock concentration, both in CU
    bool stockTooWeak = false;     // Vs is greater than V(0)
    bool allFinite = true;         // T, Vs and every V(i) are finite numbers
};

// Computes the serial dilution with the molar mass currently set on the
// converter. The inputs must hold at least one well.
DilutionPlan planDilution(const DilutionInputs &in);
// The same with a series' own molar mass; the converter's is left as it was.
DilutionPlan planDilution(const DilutionInputs &in, double molarMass);

// The bench procedure for a plan, line by line, without a final line break.
QString procedureText(const DilutionInputs &in, const DilutionPlan &plan);

// Why no procedure can be made from a plan whose volumes are not all finite
// numbers, or an empty text when it can.
QString planRefusal(const DilutionInputs &in, const DilutionPlan &plan);

// Every volume and amount in the procedure and its warnings is written this way.
QString procedureNumber(double value);
// The shortest text that reads back as the same double, for tables and exports.
QString shortestNumber(double value);
