/*
 * Converts volumes, amounts and concentrations between units by way of base units: L, g, M and
 * g/L. The factors sit in static tables that the first constructed Converter fills, so one must
 * exist before the static conversions are called; the two "knows" functions see to that
 * themselves. Crossing between mass per volume and molar takes the molar mass, either the shared
 * static one or one passed to convert.
 */
#include "model/converter.h"

#include <limits>

namespace {

const QString massPerVolKind = QStringLiteral("masspervol");
const QString molarKind = QStringLiteral("molar");
const QString forward = QStringLiteral("Forward");
const QString reverse = QStringLiteral("Reverse");

// Returned where no conversion exists. It spreads through later arithmetic, so a finite check on
// the final number still notices it.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A molar unit is named by its first two characters ("mM"), or by "M" alone.
QString molarPrefix(const QString &unit)
{
    return unit.left(2);
}

} // namespace

// Shared by all converters: a change affects every later conversion that is not given a molar mass
// of its own.
double Converter::molarMass = 1.0;
QMap<QString, double> Converter::massUnits;
QMap<QString, double> Converter::volumeUnits;
QMap<QString, double> Converter::molarUnits;
QMap<QString, int> Converter::unitKinds;
double Converter::kindFactors[2][2] = {{0, 0}, {0, 0}};

Converter::Converter(QObject *parent)
    : QObject(parent)
{
    // The tables never change once filled; the plate fills them again on
    // every recomputed row otherwise.
    if (!unitKinds.isEmpty())
        return;
    massUnits[QStringLiteral("g")] = 1;
    massUnits[QStringLiteral("mg")] = 1e-3;
    massUnits[QStringLiteral("ug")] = 1e-6;
    massUnits[QStringLiteral("ng")] = 1e-9;
    massUnits[QStringLiteral("pg")] = 1e-12;

    volumeUnits[QStringLiteral("L")] = 1;
    volumeUnits[QStringLiteral("ml")] = 1e-3;
    volumeUnits[QStringLiteral("ul")] = 1e-6;
    volumeUnits[QStringLiteral("nl")] = 1e-9;
    volumeUnits[QStringLiteral("pl")] = 1e-12;

    molarUnits[QStringLiteral("M")] = 1;
    molarUnits[QStringLiteral("mM")] = 1e-3;
    molarUnits[QStringLiteral("uM")] = 1e-6;
    molarUnits[QStringLiteral("nM")] = 1e-9;
    molarUnits[QStringLiteral("pM")] = 1e-12;

    unitKinds[massPerVolKind] = 0;
    unitKinds[molarKind] = 1;

    kindFactors[0][0] = 1;
    kindFactors[1][1] = 1;
}

// "ng/ul" is mass per volume and "mM" is molar, while "g", or a text that starts with the slash,
// has no kind. The capital M matters.
QString Converter::unitKind(const QString &unit)
{
    const int slash = unit.indexOf(QLatin1Char('/'));
    if (slash > 0)
        return massPerVolKind;
    if (slash < 0 && unit.contains(QLatin1Char('M')))
        return molarKind;
    return QString();
}

QString Converter::baseUnit(const QString &unit)
{
    const QString kind = unitKind(unit);
    if (kind == massPerVolKind)
        return QStringLiteral("g/L");
    if (kind == molarKind)
        return QStringLiteral("M");
    return QString();
}

// "ng/ul" gives "ng" and "mM" stays "mM", the names under which toBaseAmount and fromBaseAmount
// look up their factors.
QString Converter::amountUnit(const QString &unit)
{
    const QString kind = unitKind(unit);
    if (kind == massPerVolKind)
        return unit.section(QLatin1Char('/'), 0, 0);
    if (kind == molarKind)
        return molarPrefix(unit);
    return QString();
}

// 250 ul becomes 0.00025 L. A unit missing from the table has the factor 0, so the result is 0 for
// any finite value.
double Converter::toBaseVolume(double value, const QString &unit)
{
    return value * volumeUnits.value(unit);
}

// A unit missing from the table means a division by 0 here, so the result is not finite.
double Converter::fromBaseVolume(double value, const QString &unit)
{
    return value / volumeUnits.value(unit);
}

double Converter::toBaseMass(double value, const QString &unit)
{
    return value * massUnits.value(unit);
}

double Converter::fromBaseMass(double value, const QString &unit)
{
    return value / massUnits.value(unit);
}

double Converter::toBaseMolar(double value, const QString &unit)
{
    return value * molarUnits.value(unit);
}

double Converter::fromBaseMolar(double value, const QString &unit)
{
    return value / molarUnits.value(unit);
}

// The letter picks the table: "mg" contains a g and goes to the masses, "mM" an M and goes to the
// molar units.
double Converter::toBaseAmount(double value, const QString &unit)
{
    if (unit.contains(QLatin1Char('g')))
        return toBaseMass(value, unit);
    if (unit.contains(QLatin1Char('M')))
        return toBaseMolar(value, unit);
    return notANumber;
}

double Converter::fromBaseAmount(double value, const QString &unit)
{
    if (unit.contains(QLatin1Char('g')))
        return fromBaseMass(value, unit);
    if (unit.contains(QLatin1Char('M')))
        return fromBaseMolar(value, unit);
    return notANumber;
}

double Converter::scaleMassPerVolume(double value, const QString &unit, const QString &direction)
{
    const int slash = unit.indexOf(QLatin1Char('/'));
    const double m = massUnits.value(unit.left(slash));
    const double v = volumeUnits.value(slash < 0 ? QString() : unit.mid(slash + 1));
    if (direction == forward)
        return (value * m) / v;
    if (direction == reverse)
        return value * (1 / (m / v));
    return notANumber;
}

double Converter::scaleMolar(double value, const QString &unit, const QString &direction)
{
    const double m = molarUnits.value(molarPrefix(unit));
    const double l = volumeUnits.value(QStringLiteral("L"));
    if (direction == forward)
        return (value * m) / l;
    if (direction == reverse)
        return (1 / (m / l)) * value;
    return notANumber;
}

double Converter::kindFactor(const QString &fromUnit, const QString &toUnit)
{
    // The two crossing factors are set anew on each call because the molar mass may have changed
    // since the last one. The row is the kind converted from, the column the kind converted to.
    kindFactors[0][1] = 1 / molarMass;
    kindFactors[1][0] = molarMass;
    const int a = unitKinds.value(unitKind(fromUnit));
    const int b = unitKinds.value(unitKind(toUnit));
    return kindFactors[a][b];
}

double Converter::convert(double value, const QString &fromUnit, const QString &toUnit)
{
    return convert(value, fromUnit, toUnit, molarMass);
}

// The parameter hides the static member of the same name, so the shared molar mass is neither read
// nor changed.
double Converter::convert(double value, const QString &fromUnit, const QString &toUnit, double molarMass)
{
    // A known unit to itself is the value itself; through the base unit its
    // last digit could change (1000 ng/ul came back as 1000.0000000000002).
    if (fromUnit == toUnit && knowsConcentrationUnit(fromUnit))
        return value;
    const QString fromKind = unitKind(fromUnit);
    const QString toKind = unitKind(toUnit);
    if (fromKind.isEmpty() || toKind.isEmpty())
        return notANumber;

    const double baseValue = fromKind == massPerVolKind
            ? scaleMassPerVolume(value, fromUnit, forward)
            : scaleMolar(value, fromUnit, forward);
    // Taking 1 mg/ml to uM at 50000 g/mol: the base value is 1 g/L, f is 1 / 50000, and the
    // reverse scaling gives 1000000 * 0.00002 = 20.
    const double f = fromKind == toKind ? 1.0 : fromKind == massPerVolKind ? 1 / molarMass : molarMass;
    if (toKind == massPerVolKind)
        return f * scaleMassPerVolume(baseValue, toUnit, reverse);
    return scaleMolar(baseValue, toUnit, reverse) * f;
}

bool Converter::knowsVolumeUnit(const QString &unit)
{
    // Constructed for its effect on the tables, so that the answer is right even on the first use.
    Converter converter;
    return volumeUnits.contains(unit);
}

bool Converter::knowsConcentrationUnit(const QString &unit)
{
    Converter converter;
    const QString kind = unitKind(unit);
    // The whole text must be a table entry, which is stricter than scaleMolar, where the first two
    // characters decide.
    if (kind == molarKind)
        return molarUnits.contains(unit);
    if (kind == massPerVolKind) {
        // The second section runs to the end of the text, so "ng/ul/x" looks up "ul/x" and is not
        // known.
        return massUnits.contains(unit.section(QLatin1Char('/'), 0, 0))
                && volumeUnits.contains(unit.section(QLatin1Char('/'), 1));
    }
    return false;
}
