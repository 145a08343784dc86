#include "core/plate/converter.h"

#include <limits>
#include <mutex>

namespace {

const QString massPerVolKind = QStringLiteral("masspervol");
const QString molarKind = QStringLiteral("molar");
const QString forward = QStringLiteral("Forward");
const QString reverse = QStringLiteral("Reverse");

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A molar unit is named by its first two characters ("mM"), or by "M" alone.
QString molarPrefix(const QString &unit)
{
    return unit.left(2);
}

// A concentration unit as the conversion reads it: its kind and the table
// factors its amount and volume parts look up (0 for a part the tables do
// not hold), and whether the tables hold it exactly.
struct ParsedUnit
{
    enum Kind { Unknown, MassPerVolume, Molar } kind = Unknown;
    double amount = 0;
    double volume = 0;
    bool known = false;
};

} // namespace

QMap<QString, double> Converter::massUnits;
QMap<QString, double> Converter::volumeUnits;
QMap<QString, double> Converter::molarUnits;
QMap<QString, int> Converter::unitKinds;

Converter::Converter(QObject *parent)
    : QObject(parent)
{
    fillTables();
}

void Converter::fillTables()
{
    // The tables never change once filled, once for the process: the
    // window's thread and the checks' thread both convert.
    static std::once_flag filled;
    std::call_once(filled, fill);
}

void Converter::fill()
{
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
}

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

QString Converter::amountUnit(const QString &unit)
{
    const QString kind = unitKind(unit);
    if (kind == massPerVolKind)
        return unit.section(QLatin1Char('/'), 0, 0);
    if (kind == molarKind)
        return molarPrefix(unit);
    return QString();
}

double Converter::toBaseVolume(double value, const QString &unit)
{
    return value * volumeUnits.value(plainUnit(unit));
}

QString Converter::plainUnit(QString unit)
{
    const QChar micro(0x00B5);
    const QChar mu(0x03BC);
    // Most units are plain already, and this runs for every recomputed row:
    // such a unit is returned as it is, without a copy.
    if (!unit.contains(micro) && !unit.contains(mu) && !unit.endsWith(QLatin1Char('L')))
        return unit;
    unit.replace(micro, QLatin1Char('u')).replace(mu, QLatin1Char('u'));
    // A litre is "L" alone, and a prefix before it takes "l"; instruments
    // and spreadsheets write "uL" and "mL". Prefixes keep their case, which
    // is their meaning ("M" is molar, "m" milli).
    const int volume = unit.indexOf(QLatin1Char('/')) + 1;
    if (unit.size() - volume == 2 && unit.endsWith(QLatin1Char('L')) && QStringLiteral("munp").contains(unit.at(volume)))
        unit[unit.size() - 1] = QLatin1Char('l');
    return unit;
}

double Converter::toMicrolitres(double value, const QString &unit)
{
    fillTables();
    return toBaseVolume(value, unit) / toBaseVolume(1, QStringLiteral("ul"));
}

double Converter::fromBaseVolume(double value, const QString &unit)
{
    return value / volumeUnits.value(plainUnit(unit));
}

double Converter::toBaseMass(double value, const QString &unit)
{
    return value * massUnits.value(plainUnit(unit));
}

double Converter::fromBaseMass(double value, const QString &unit)
{
    return value / massUnits.value(plainUnit(unit));
}

double Converter::toBaseMolar(double value, const QString &unit)
{
    return value * molarUnits.value(plainUnit(unit));
}

double Converter::fromBaseMolar(double value, const QString &unit)
{
    return value / molarUnits.value(plainUnit(unit));
}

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

double Converter::scaleMassPerVolume(double value, const QString &given, const QString &direction)
{
    const QString unit = plainUnit(given);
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
    const double m = molarUnits.value(molarPrefix(plainUnit(unit)));
    const double l = volumeUnits.value(QStringLiteral("L"));
    if (direction == forward)
        return (value * m) / l;
    if (direction == reverse)
        return (1 / (m / l)) * value;
    return notANumber;
}

double Converter::kindFactor(const QString &fromUnit, const QString &toUnit, double molarMass)
{
    const double factors[2][2] = {{1, 1 / molarMass}, {molarMass, 1}};
    const int a = unitKinds.value(unitKind(fromUnit));
    const int b = unitKinds.value(unitKind(toUnit));
    return factors[a][b];
}

namespace {

// Reading a unit text takes longer than converting with it, and a plate
// converts with a handful of units all the time: each is read once. A file
// full of odd unit texts cannot make the cache grow without end.
ParsedUnit parsedUnit(const QString &given)
{
    // each thread its own: the window's and the checks' convert at once
    thread_local QHash<QString, ParsedUnit> cache;
    const auto found = cache.constFind(given);
    if (found != cache.cend())
        return *found;
    const QString unit = Converter::plainUnit(given);
    if (cache.size() >= 64)
        cache.clear();
    Converter::fillTables();
    ParsedUnit parsed;
    const QString kind = Converter::unitKind(unit);
    if (kind == massPerVolKind) {
        const int slash = unit.indexOf(QLatin1Char('/'));
        parsed.kind = ParsedUnit::MassPerVolume;
        parsed.amount = Converter::massUnits.value(unit.left(slash));
        parsed.volume = Converter::volumeUnits.value(unit.mid(slash + 1));
        parsed.known = Converter::massUnits.contains(unit.section(QLatin1Char('/'), 0, 0))
                && Converter::volumeUnits.contains(unit.section(QLatin1Char('/'), 1));
    } else if (kind == molarKind) {
        parsed.kind = ParsedUnit::Molar;
        parsed.amount = Converter::molarUnits.value(molarPrefix(unit));
        parsed.volume = Converter::volumeUnits.value(QStringLiteral("L"));
        parsed.known = Converter::molarUnits.contains(unit);
    }
    return *cache.insert(given, parsed);
}

} // namespace

double Converter::convert(double value, const QString &fromUnit, const QString &toUnit, double molarMass)
{
    const ParsedUnit from = parsedUnit(fromUnit);
    // A known unit to itself is the value itself; through the base unit its
    // last digit could change (1000 ng/ul came back as 1000.0000000000002).
    if (fromUnit == toUnit && from.known)
        return value;
    const ParsedUnit to = parsedUnit(toUnit);
    if (from.kind == ParsedUnit::Unknown || to.kind == ParsedUnit::Unknown)
        return notANumber;

    // The same steps as scaleMassPerVolume and scaleMolar, forward and back.
    const double baseValue = (value * from.amount) / from.volume;
    const double f = from.kind == to.kind ? 1.0 : from.kind == ParsedUnit::MassPerVolume ? 1 / molarMass : molarMass;
    if (to.kind == ParsedUnit::MassPerVolume)
        return f * (baseValue * (1 / (to.amount / to.volume)));
    return (1 / (to.amount / to.volume)) * baseValue * f;
}

bool Converter::knowsVolumeUnit(const QString &unit)
{
    fillTables();
    return volumeUnits.contains(plainUnit(unit));
}

bool Converter::knowsConcentrationUnit(const QString &unit)
{
    return parsedUnit(unit).known;
}
