#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

// Converts concentrations between mass-per-volume units ("ng/ul") and molar
// units ("uM"), and plain volumes and amounts to and from their base units.
// The unit tables are shared by the whole program; constructing a Converter
// (a stack temporary) makes sure they are filled. Nothing keeps a molar
// mass: each conversion between the two kinds is given the one of its series. Unknown unit texts have the factor 0, so results carry errors as
// 0, infinite or NaN values instead of reporting them.
class Converter : public QObject
{
    Q_OBJECT

public:
    explicit Converter(QObject *parent = nullptr);

    // fills the unit tables once; every use of them after that is a lookup
    static void fillTables();

    // kinds and unit names
    static QString unitKind(const QString &unit);
    static QString baseUnit(const QString &unit);
    static QString amountUnit(const QString &unit);

    // plain quantities to and from their base units
    static double toBaseVolume(double value, const QString &unit);
    static double fromBaseVolume(double value, const QString &unit);
    // a unit as the plate table keeps it and the tables name it: "µg/ml"
    // and "μg/ml" as "ug/ml", "uL" and "µL" as "ul", "mg/mL" as "mg/ml"
    static QString plainUnit(QString unit);
    // a volume in ul, as the bench's limits and the robots' files count it
    static double toMicrolitres(double value, const QString &unit);
    static double toBaseMass(double value, const QString &unit);
    static double fromBaseMass(double value, const QString &unit);
    static double toBaseMolar(double value, const QString &unit);
    static double fromBaseMolar(double value, const QString &unit);
    static double toBaseAmount(double value, const QString &unit);
    static double fromBaseAmount(double value, const QString &unit);

    // concentrations
    static double scaleMassPerVolume(double value, const QString &unit, const QString &direction);
    static double scaleMolar(double value, const QString &unit, const QString &direction);
    // the factor between the two kinds of unit for a molar mass in g/mol
    static double kindFactor(const QString &fromUnit, const QString &toUnit, double molarMass);
    static double convert(double value, const QString &fromUnit, const QString &toUnit, double molarMass);

    // whether a unit text is one the tables hold exactly, so that a
    // conversion with it gives a usable number
    static bool knowsVolumeUnit(const QString &unit);
    static bool knowsConcentrationUnit(const QString &unit);

    // class-wide unit tables: the size of one unit in its base unit
    static QMap<QString, double> massUnits;
    static QMap<QString, double> volumeUnits;
    static QMap<QString, double> molarUnits;
    static QMap<QString, int> unitKinds;

private:
    // writes the tables, once
    static void fill();
};
