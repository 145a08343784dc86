/*
 * Turns the bytes of a CSV compound list into compounds, or into one message that says what is
 * wrong. The bytes are decoded, the separator is found, and the header is matched to the known
 * columns, so that each later line can be put into one fixed order of cells before it is checked.
 * Bad lines are collected rather than stopping at the first. The caller's list is set only when
 * the whole text has been read without a fault.
 */
#include "core/design/compoundlist.h"

#include "core/file/csvdecode.h"
#include "core/file/csvreader.h"
#include "core/file/csvtext.h"
#include "core/file/experimentfile.h"
#include "core/plate/converter.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CompoundList", text);
}

// A bad line is said with its number; past this many the rest are counted.
constexpr int namedBadLines = 10;

// The order must be that of columnNames(): these values index both the names and the cells of a
// line.
enum Column { Name, Stock, StockUnits, MolarMass, Vehicle, VehicleInStock, Top, TopUnits, Factor, Points, Count };

const QStringList &columnNames()
{
    static const QStringList names = {"Compound", "Stock",  "Stock_units", "Molar_mass", "Vehicle",
                                      "Vehicle_in_stock", "Top", "Top_units", "Factor", "Points"};
    return names;
}

// The compound of one line, or what is wrong with it.
QString readCompound(const QStringList &cells, bool decimalComma, Compound *compound)
{
    // The comma becomes a point only in a semicolon-separated list, where "0,5" reads as 0.5.
    const auto number = [&](int column, double *value) {
        QString text = withoutFormulaGuard(cells.at(column)).trimmed();
        if (decimalComma)
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        *value = text.toDouble(&ok);
        return ok && std::isfinite(*value);
    };
    const auto text = [&](int column) { return withoutFormulaGuard(cells.at(column)).trimmed(); };
    compound->name = text(Name);
    if (compound->name.isEmpty())
        return tr("no compound is named");
    for (int column : {int(Name), int(Vehicle)}) {
        const QString unwritable = unwritableCharacter(text(column));
        if (!unwritable.isEmpty())
            return tr("%1 holds %2, which a plate cannot keep").arg(columnNames().at(column), unwritable);
    }
    const auto positive = [&](int column, double *value) {
        return number(column, value) && *value > 0;
    };
    if (!positive(Stock, &compound->stock))
        return tr("Stock is not a positive number: '%1'").arg(visibleText(text(Stock)));
    if (!positive(Top, &compound->top))
        return tr("Top is not a positive number: '%1'").arg(visibleText(text(Top)));
    if (!number(Factor, &compound->factor) || !(compound->factor > 1))
        return tr("Factor is not a number above 1: '%1'").arg(visibleText(text(Factor)));
    // Read as a floating-point number first, so "8.0" passes and "7.5" does not; the range is
    // tested before the conversion to int, which a huge value would overflow.
    double points = 0;
    if (!number(Points, &points) || points != std::floor(points) || points < 1 || points > 1536)
        return tr("Points is not a whole number from 1 to 1536: '%1'").arg(visibleText(text(Points)));
    compound->points = int(points);
    // An empty cell, or a column that is absent, leaves the mass at 0; a mass that is given has to
    // be positive.
    if (!text(MolarMass).isEmpty() && !positive(MolarMass, &compound->molarMass))
        return tr("Molar_mass is not a positive number: '%1'").arg(visibleText(text(MolarMass)));
    for (int column : {int(StockUnits), int(TopUnits)}) {
        if (!Converter::knowsConcentrationUnit(text(column)))
            return tr("%1 is no concentration unit the program knows: '%2'")
                    .arg(columnNames().at(column), visibleText(text(column)));
    }
    compound->stockUnit = Converter::plainUnit(text(StockUnits));
    compound->topUnit = Converter::plainUnit(text(TopUnits));
    compound->vehicle = text(Vehicle);
    // Without a vehicle its share is not looked at, whatever the cell holds, and stays 0.
    if (compound->vehicle.isEmpty())
        return QString();
    if (!number(VehicleInStock, &compound->vehicleInStock) || compound->vehicleInStock <= 0
        || compound->vehicleInStock > 100)
        return tr("Vehicle_in_stock is not a share above 0 and up to 100: '%1'")
                .arg(visibleText(text(VehicleInStock)));
    return QString();
}

} // namespace

bool readCompoundList(const QByteArray &bytes, QList<Compound> *compounds, QString *error)
{
    QString text;
    if (!decodedCsv(bytes, tr("compound list"), &text, error))
        return false;
    const QChar separator = csvSeparatorOf(text);
    CsvReader reader(text, separator);
    CsvRecord header;
    while (reader.next(&header) && header.isBlank()) {
    }
    // For each known column in enum order, its field in the header, or -1. If a heading occurs
    // twice, the first one counts.
    QList<int> fieldOf;
    QStringList missing;
    for (const QString &name : columnNames()) {
        int field = -1;
        for (int k = 0; k < header.fields.size() && field < 0; ++k) {
            if (header.fields.at(k).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                field = k;
        }
        fieldOf.append(field);
        // Molar_mass is the one column that may be absent.
        if (field < 0 && name != columnNames().at(MolarMass))
            missing.append(name);
    }
    if (!missing.isEmpty()) {
        *error = tr("The compound list has no column %1").arg(missing.join(tr(", no column ")));
        return false;
    }
    QStringList bad;
    int badCount = 0;
    QHash<QString, int> lineOf;
    QList<Compound> read;
    CsvRecord record;
    while (reader.next(&record)) {
        if (record.isBlank())
            continue;
        // The cells are put into enum order. An absent column, or a line with too few fields,
        // gives an empty cell, which readCompound() then judges.
        QStringList cells;
        for (int field : qAsConst(fieldOf))
            cells.append(field < 0 ? QString() : record.fields.value(field));
        Compound compound;
        compound.line = record.line;
        QString wrong = readCompound(cells, separator == QLatin1Char(';'), &compound);
        // Names differing only in case are the same compound: "Cpd1" and "CPD1" clash. Good lines
        // alone are remembered, so a repeat of a refused line is not called a duplicate.
        const QString key = compound.name.toCaseFolded();
        if (wrong.isEmpty() && lineOf.contains(key))
            wrong = tr("the compound %1 is given again (first on line %2)")
                            .arg(visibleText(compound.name))
                            .arg(lineOf.value(key));
        if (!wrong.isEmpty()) {
            if (bad.size() < namedBadLines)
                bad.append(tr("line %1: %2").arg(record.line).arg(wrong));
            ++badCount;
            continue;
        }
        lineOf.insert(key, record.line);
        read.append(compound);
    }
    // Asked before the bad lines are reported, so a fault in the CSV itself takes precedence over
    // what the lines held.
    if (!reader.error().isEmpty()) {
        *error = tr("The compound list cannot be read on: %1").arg(reader.error());
        return false;
    }
    if (badCount > 0) {
        *error = tr("The compound list has bad lines:\n") + bad.join(QLatin1Char('\n'));
        // With 12 bad lines, ten are named and "and 2 more" follows.
        if (badCount > bad.size())
            *error += QLatin1Char('\n') + tr("and %1 more").arg(badCount - bad.size());
        return false;
    }
    if (read.isEmpty()) {
        *error = tr("The compound list names no compound");
        return false;
    }
    *compounds = read;
    return true;
}
