/*
 * Carries out a droplet dispenser's picklist in arithmetic and reports where the filled wells
 * differ from their targets. The CSV texts become rows keyed by column name, which are then run in
 * order: liquids are made and loaded into source wells, the fill goes into the destination wells,
 * and the transfers follow. Balances of each prepared liquid and source well run along, while each
 * destination well gathers volume, stock and vehicle. The comparison with the targets comes last,
 * since a well may be filled by several rows.
 */
#include "picklistreader.h"

#include "core/file/csvreader.h"

#include "core/file/csvtext.h"
#include "core/plan/labwarecatalogue.h"

#include <QSet>

#include <cmath>

namespace {

// A relative bound: a target of 50 ul accepts 49.5 to 50.5 ul, and the same one percent applies to
// the shares of stock and vehicle.
constexpr double tolerance = 0.01;
// the six digits a file prints a volume or share with
constexpr double printed = 1e-5;

// The records of a CSV after its header, by the header's names; a
// missing column is an error.
bool table(const QByteArray &bytes, const QStringList &columns, QList<QHash<QString, QString>> *lines,
           QString *error)
{
    const QString text = QString::fromUtf8(bytes);
    CsvReader reader(text);
    QList<CsvRecord> records;
    for (CsvRecord record; reader.next(&record);)
        records.append(record);
    // Asked only after the loop, so that rows read before an error are dropped and not handed on
    // as a shorter table.
    if (!reader.error().isEmpty()) {
        *error = reader.error();
        return false;
    }
    if (records.isEmpty()) {
        *error = QStringLiteral("no header");
        return false;
    }
    // Columns are matched by exact name, so their order is free and extra ones do no harm.
    for (const QString &column : columns) {
        if (!records.first().fields.contains(column)) {
            *error = QStringLiteral("no column %1").arg(column);
            return false;
        }
    }
    for (int k = 1; k < records.size(); ++k) {
        QHash<QString, QString> line;
        // A record shorter than the header yields empty strings here, and number() later refuses
        // an empty cell where a volume is needed. Cells beyond the header are dropped.
        for (int field = 0; field < records.first().fields.size(); ++field)
            line.insert(records.first().fields.at(field), records.at(k).fields.value(field));
        lines->append(line);
    }
    return true;
}

// Text such as "nan" or "inf" parses as a double, hence the finite test: a nan compares false with
// < and >, so it would slip past the limits checked later. The value is written even on failure,
// so callers must go by the result.
bool number(const QString &text, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

// What a liquid of a source well is: whose stock, how much of it, how much vehicle.
struct Liquid
{
    // Empty for a plain vehicle or buffer, whose share of stock then stays 0.
    QString series;
    double shareOfStock = 0;
    double vehicleShare = 0;
};

// "series3 1:100" is the stock of series3 diluted a hundredfold in its
// vehicle (or its buffer without one); "series3 stock" the stock itself.
bool liquidOfName(const QString &name, const QHash<QString, DropletStock> &stocks, Liquid *liquid)
{
    // Splitting at the last space lets a series name contain spaces itself: "my series 1:20" gives
    // "my series" and "1:20".
    const int space = name.lastIndexOf(QLatin1Char(' '));
    const QString series = name.left(space);
    const QString part = name.mid(space + 1);
    if (space < 0 || !stocks.contains(series))
        return false;
    const DropletStock &stock = stocks.value(series);
    double factor = 1;
    if (part != QLatin1String("stock") && !(part.startsWith(QLatin1String("1:")) && number(part.mid(2), &factor)))
        return false;
    liquid->series = series;
    liquid->shareOfStock = 1 / factor;
    // What is not vehicle in the stock is thinned by the factor, and vehicle takes up the rest. A
    // stock with a vehicle share of 0.9 diluted 1:10 comes to 1 - 0.1 / 10 = 0.99.
    liquid->vehicleShare = stock.vehicle.isEmpty() ? 0 : 1 - (1 - stock.vehicleShare) / factor;
    return true;
}

// What a destination well has received so far, in ul. Stock is counted as undiluted stock, so
// dividing by the volume gives the share a target is stated in.
struct Well
{
    double volume = 0;
    QHash<QString, double> stock; // ul of each series' stock
    double vehicle = 0;
};

} // namespace

// An empty list means that the files deliver the targets. A fault that still lets the run go on is
// gathered with the others; one that leaves a row without a meaning, such as an unreadable volume,
// returns at once with that message alone.
QStringList PicklistReader::fire(const QByteArray &picklist, const QByteArray &sources, const QByteArray &fill,
                                 const LabwareType &sourceType, double tubeDeadUl,
                                 const QHash<QString, DropletStock> &stocks,
                                 const QHash<QString, DropletTarget> &targets)
{
    QStringList faults;
    QString error;
    QList<QHash<QString, QString>> sourceLines;
    QList<QHash<QString, QString>> transferLines;
    QList<QHash<QString, QString>> fillLines;
    if (!table(sources, {"Source Plate Name", "Source Well", "Liquid", "Made From", "From (ul)", "Diluent",
                         "Diluent (ul)", "Volume (ul)"},
               &sourceLines, &error)
        || !table(picklist, {"Source Plate Name", "Source Plate Type", "Source Well", "Destination Well",
                             "Transfer Volume"},
                  &transferLines, &error)
        || !table(fill, {"Destination Well", "Buffer", "Volume (ul)"}, &fillLines, &error))
        return {QStringLiteral("cannot be read: ") + error};

    // A stock without a vehicle puts an empty string in this set, which is why a name is also
    // tested for being empty before it counts as a vehicle.
    QSet<QString> vehicles;
    for (const DropletStock &stock : stocks)
        vehicles.insert(stock.vehicle);
    // The liquids made before loading, each of what was made before it, then
    // the source wells, each loaded from one of them.
    QHash<QString, Liquid> made;
    // Both are in ul by liquid name: what can still be drawn, and the amount first made, which
    // scales the rounding allowed when a balance falls below zero.
    QHash<QString, double> left;
    QHash<QString, double> madeUl;
    QHash<QString, Liquid> sourceLiquid;
    QHash<QString, double> remaining;
    // Row order matters: a liquid must be made in an earlier row than the one that loads it or
    // dilutes from it.
    for (const auto &line : sourceLines) {
        const bool isWell = !line.value("Source Plate Name").isEmpty() || !line.value("Source Well").isEmpty();
        const QString name = line.value("Liquid");
        const QString place = isWell ? line.value("Source Plate Name") + QLatin1Char(' ') + line.value("Source Well")
                                     : name;
        double volume = 0;
        if (!number(line.value("Volume (ul)"), &volume) || volume <= 0)
            return {place + QStringLiteral(": no volume")};
        if (isWell) {
            if (volume < sourceType.minimumVolume * (1 - printed) || volume > sourceType.maximumVolume * (1 + printed))
                faults.append(QStringLiteral("%1 is loaded with %2 ul").arg(place).arg(volume));
            if (!made.contains(name))
                return {place + QStringLiteral(": %1 is not made before it is loaded").arg(name)};
            // The balance may go negative and the run continues, so later shortages are reported
            // too. Of 200 ul made, an overdraft up to 0.002 ul passes as rounding.
            left[name] -= volume;
            if (left.value(name) < -printed * madeUl.value(name))
                faults.append(QStringLiteral("%1: %2 runs out, %3 ul short").arg(place, name).arg(-left.value(name)));
            if (sourceLiquid.contains(place))
                return {place + QStringLiteral(" is loaded twice")};
            // The well takes the composition worked out from the recipes, not the one its liquid's
            // name claims.
            sourceLiquid.insert(place, made.value(name));
            remaining.insert(place, volume);
            continue;
        }
        if (made.contains(name))
            return {name + QStringLiteral(" is made twice")};
        Liquid liquid;
        const QString parentName = line.value("Made From");
        if (parentName.isEmpty() && vehicles.contains(name) && !name.isEmpty()) {
            liquid.vehicleShare = 1;
        } else if (parentName.isEmpty()) {
            // a stock as it is, or a buffer that carries nothing
            if (liquidOfName(name, stocks, &liquid) && liquid.shareOfStock != 1)
                return {name + QStringLiteral(" is a dilution with nothing it is made of")};
        } else {
            // made of its parent and its diluent as the recipe says, both made before it
            Liquid named;
            double from = 0;
            double diluent = 0;
            const QString diluentName = line.value("Diluent");
            if (!made.contains(parentName) || !made.contains(diluentName) || !liquidOfName(name, stocks, &named)
                || !number(line.value("From (ul)"), &from) || !number(line.value("Diluent (ul)"), &diluent) || from <= 0)
                return {place + QStringLiteral(": cannot make %1 of %2 and %3").arg(name, parentName, diluentName)};
            // For 100 ul made of 10 and 90 ul, the sum may be off by 0.001 ul.
            if (std::abs(from + diluent - volume) > printed * volume)
                faults.append(QStringLiteral("%1: %2 + %3 ul make no %4 ul").arg(place).arg(from).arg(diluent).arg(volume));
            const Liquid &parent = made.value(parentName);
            const DropletStock &stock = stocks.value(parent.series);
            if (!stock.vehicle.isEmpty() && diluentName != stock.vehicle)
                faults.append(QStringLiteral("%1: diluted in %2, not the vehicle").arg(place, diluentName));
            for (const auto &taken : {qMakePair(parentName, from), qMakePair(diluentName, diluent)}) {
                left[taken.first] -= taken.second;
                if (left.value(taken.first) < -printed * madeUl.value(taken.first))
                    faults.append(QStringLiteral("%1: %2 runs out, %3 ul short")
                                          .arg(place, taken.first).arg(-left.value(taken.first)));
            }
            const Liquid &solvent = made.value(diluentName);
            liquid.series = parent.series;
            // The parent's computed share is carried on, so errors add up along a chain as they
            // would at the bench. Taking 10 ul of a 1:10 dilution into 90 ul of diluent gives 0.1
            // * 10 / 100 = 0.01, which must agree with the name's 1:100.
            liquid.shareOfStock = parent.shareOfStock * from / (from + diluent);
            liquid.vehicleShare = (parent.vehicleShare * from + solvent.vehicleShare * diluent) / (from + diluent);
            // each printed recipe may be off by its last digit, down a chain of up to twelve dilutions
            if (std::abs(liquid.shareOfStock - named.shareOfStock) > 12 * printed * named.shareOfStock)
                faults.append(QStringLiteral("%1: the recipe makes %2 of the stock, not %3 as its name says")
                                      .arg(place).arg(liquid.shareOfStock).arg(named.shareOfStock));
        }
        // Entered only after its parent and diluent were looked up, so a liquid cannot be made
        // from itself.
        made.insert(name, liquid);
        // a dilution made in a tube leaves its dead volume there
        left.insert(name, parentName.isEmpty() ? volume : volume - tubeDeadUl);
        madeUl.insert(name, volume);
    }

    QHash<QString, Well> wells;
    for (const auto &line : fillLines) {
        double volume = 0;
        if (!number(line.value("Volume (ul)"), &volume) || volume <= 0)
            return {QStringLiteral("fill of %1: no volume").arg(line.value("Destination Well"))};
        // Fill adds volume but neither stock nor vehicle, and several rows for one well add up.
        wells[line.value("Destination Well")].volume += volume;
    }
    const double droplet = sourceType.dropletVolume;
    for (const auto &line : transferLines) {
        const QString place = line.value("Source Plate Name") + QLatin1Char(' ') + line.value("Source Well");
        double nl = 0;
        if (!number(line.value("Transfer Volume"), &nl))
            return {QStringLiteral("a transfer from %1 has no volume").arg(place)};
        // With droplets of 2.5 nl, 7.5 nl is 3 droplets and passes, while 6 nl is 2.4 and is a
        // fault. The small margin absorbs the rounding of the division, and the lower bound
        // refuses zero and negative volumes.
        const double droplets = nl / droplet;
        if (droplets < 1 - 1e-9 || std::abs(droplets - std::round(droplets)) > 1e-9)
            faults.append(QStringLiteral("%1 nl from %2 is no whole number of droplets").arg(nl).arg(place));
        if (line.value("Source Plate Type") != sourceType.name)
            faults.append(QStringLiteral("%1 is a %2").arg(place, line.value("Source Plate Type")));
        if (!sourceLiquid.contains(place)) {
            faults.append(QStringLiteral("%1 is loaded with nothing").arg(place));
            continue;
        }
        // Transfers are in nl and balances in ul, hence the 1000. The minimum must remain after
        // each transfer: a well loaded with 20 ul and drawn by 2500 nl is left with 17.5 ul.
        remaining[place] -= nl / 1000;
        if (remaining.value(place) < sourceType.minimumVolume * (1 - printed))
            faults.append(QStringLiteral("%1 is drawn down to %2 ul").arg(place).arg(remaining.value(place)));
        const Liquid &liquid = sourceLiquid.value(place);
        Well &well = wells[line.value("Destination Well")];
        well.volume += nl / 1000;
        well.vehicle += liquid.vehicleShare * nl / 1000;
        // Vehicle and buffer have no series and add no stock. For the others, 100 nl of a 1:10
        // dilution counts as 0.01 ul of stock.
        if (!liquid.series.isEmpty())
            well.stock[liquid.series] += liquid.shareOfStock * nl / 1000;
    }

    // Catches wells that the loop over the targets would pass over, including those that received
    // only fill.
    for (auto it = wells.cbegin(); it != wells.cend(); ++it) {
        if (!targets.contains(it.key()))
            faults.append(QStringLiteral("%1 is in no plan and receives %2 ul").arg(it.key()).arg(it->volume));
    }
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        // A target that nothing was dispensed into gets an empty well here, and so fails on its
        // volume.
        const Well well = wells.value(it.key());
        const DropletTarget &target = it.value();
        if (std::abs(well.volume - target.volumeUl) > tolerance * target.volumeUl) {
            faults.append(QStringLiteral("%1 holds %2 ul, not %3").arg(it.key()).arg(well.volume).arg(target.volumeUl));
            // Shares of a wrong volume would only repeat the fault, and an empty well would mean
            // dividing by zero.
            continue;
        }
        // Another series' stock is a fault in any amount, with no tolerance.
        for (auto stock = well.stock.cbegin(); stock != well.stock.cend(); ++stock) {
            if (stock.key() != target.series)
                faults.append(QStringLiteral("%1 holds the stock of %2").arg(it.key(), stock.key()));
        }
        const double share = well.stock.value(target.series) / well.volume;
        if (std::abs(share - target.shareOfStock) > tolerance * target.shareOfStock * (1 + printed))
            faults.append(QStringLiteral("%1 is at %2 of its stock, not %3").arg(it.key()).arg(share).arg(target.shareOfStock));
        const double vehicle = well.vehicle / well.volume;
        // The tiny constant keeps rounding from failing a target without vehicle, for which the
        // relative part is zero.
        if (std::abs(vehicle - target.vehicleShare) > tolerance * target.vehicleShare * (1 + printed) + 1e-12)
            faults.append(QStringLiteral("%1 is at %2% vehicle, not %3%").arg(it.key()).arg(100 * vehicle).arg(100 * target.vehicleShare));
    }
    return faults;
}
