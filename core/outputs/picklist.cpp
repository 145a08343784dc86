#include "core/outputs/picklist.h"

#include "core/plate/readablenumbers.h"
#include "core/file/csvtext.h"
#include "core/outputs/picklistrun.h"
#include "core/plate/converter.h"
#include "core/plate/wellnames.h"
#include "core/plate/tolerances.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Picklist", text);
}

// No sample is diluted further than 1:10^12.
constexpr int deepestDilution = 12;

// A volume in whole droplets, in nl, written exactly.
QString nl(double volume)
{
    return QString::number(volume, 'g', 15);
}

QString percent(double share)
{
    return procedureNumber(100 * share);
}

// What a series fires: its stock in the series' unit, and the vehicle the
// stock is in and the wells end at (shares of volume), or none.
struct SeriesLiquids
{
    QString name;
    double stock = 0;
    QString unit;
    QString vehicle;
    double stockVehicle = 0;
    double wellsVehicle = 0;
    // what the dilutions of the stock are made in: the vehicle, or the buffer without one
    QString diluent;
    QStringList wells;

    explicit SeriesLiquids(const Series &series)
    {
        const SeriesRow &first = series.rows.first();
        name = series.dilutionName();
        unit = first.concentrationUnit;
        stock = Converter::convert(first.stockConcentration, first.stockUnit, unit, series.molarMass);
        vehicle = first.vehicle;
        stockVehicle = vehicle.isEmpty() ? 0 : first.vehicleInStock / 100;
        wellsVehicle = vehicle.isEmpty() ? 0 : first.vehicleInWells / 100;
        diluent = vehicle.isEmpty() ? first.buffer : vehicle;
        for (const SeriesRow &row : series.rows)
            wells.append(row.well);
    }

    // The vehicle's share of the stock diluted 1:10^k in pure vehicle.
    double vehicleOfDilution(int k) const
    {
        return vehicle.isEmpty() ? 0 : 1 - (1 - stockVehicle) / std::pow(10.0, k);
    }
    QString liquidName(int k) const
    {
        return name + QLatin1Char(' ') + (k == 0 ? tr("stock") : QStringLiteral("1:") + nl(std::pow(10.0, k)));
    }
};

// What one well is given: so many droplets of the sample at each dilution
// it takes (none for a blank or a control) and of the vehicle, and the
// buffer that fills it up, with what it then reaches.
struct WellDroplets
{
    // (k, droplets of the sample diluted 1:10^k), least diluted first
    QList<QPair<int, qint64>> samples;
    qint64 vehicle = 0;
    double fillNl = 0;
    double shareOfStock = 0;
    double vehicleShare = 0;
    // the sample's own vehicle, as a share of the well
    double sampleVehicle = 0;
    bool concentrationReached = false;
    bool vehicleReached = false;
    // no dilution gives a droplet: the stock too weak or the deepest dilution too strong
    bool unreachable = false;

    bool fits() const { return fillNl >= 0; }
    qint64 droplets() const
    {
        qint64 all = vehicle;
        for (const auto &sample : samples)
            all += sample.second;
        return all;
    }
};

// The sample of a well in whole droplets: as many of the least diluted
// sample of at least a droplet as fit under its volume, and what that
// leaves over from the next dilution, and so on, until rounding is within
// half the tolerance. The few droplets of each further dilution bring
// little vehicle; the least diluted one brings the least.
QList<QPair<int, qint64>> sampleDroplets(double shareOfStock, double wellNl, double droplet, bool *unreachable)
{
    QList<QPair<int, qint64>> samples;
    int k = 0;
    double wanted = shareOfStock * wellNl / droplet; // in droplets of the dilution k
    while (wanted < 1 && k < deepestDilution) {
        wanted *= 10;
        ++k;
    }
    *unreachable = wanted < 1 || shareOfStock > 1;
    if (*unreachable)
        return samples;
    const double goal = Tolerance::wellTarget / 2 * shareOfStock * wellNl / droplet; // in droplets of the stock
    for (;; ++k) {
        const qint64 rounded = std::llround(wanted);
        if (std::abs(double(rounded) - wanted) * std::pow(10.0, -k) <= goal || k == deepestDilution) {
            if (rounded > 0)
                samples.append({k, rounded});
            return samples;
        }
        const qint64 whole = qint64(std::floor(wanted));
        if (whole > 0)
            samples.append({k, whole});
        wanted = (wanted - double(whole)) * 10;
    }
}

WellDroplets dropletsFor(double shareOfStock, double wellNl, double droplet, const SeriesLiquids &liquids)
{
    WellDroplets well;
    if (shareOfStock > 0)
        well.samples = sampleDroplets(shareOfStock, wellNl, droplet, &well.unreachable);
    double sampleNl = 0;
    double sampleVehicleNl = 0;
    for (const auto &sample : qAsConst(well.samples)) {
        well.shareOfStock += sample.second * droplet / std::pow(10.0, sample.first) / wellNl;
        sampleNl += sample.second * droplet;
        sampleVehicleNl += sample.second * droplet * liquids.vehicleOfDilution(sample.first);
    }
    const double topUp = liquids.wellsVehicle * wellNl - sampleVehicleNl;
    well.vehicle = topUp > 0 ? std::llround(topUp / droplet) : 0;
    well.sampleVehicle = sampleVehicleNl / wellNl;
    well.vehicleShare = (sampleVehicleNl + well.vehicle * droplet) / wellNl;
    well.fillNl = wellNl - sampleNl - well.vehicle * droplet;
    well.concentrationReached = Tolerance::onTarget(well.shareOfStock, shareOfStock);
    well.vehicleReached = Tolerance::onTarget(well.vehicleShare, liquids.wellsVehicle);
    return well;
}

// The source wells, handed out in plate order as the liquids first need
// them, a liquid's next well once its last cannot give another droplet
// above the source type's minimum.
class SourcePlates
{
public:
    explicit SourcePlates(const PicklistSettings &settings)
        : type(settings.sourceType)
        , dropletsPerWell(qint64(std::floor((type.maximumVolume - type.minimumVolume) * 1000 / type.dropletVolume
                                            + Tolerance::unitRoundTrip)))
        , mostWells(settings.mostSourcePlates * type.places())
        , prefix(settings.sourcePlatePrefix)
    {
    }

    // Fires droplets of a liquid into a well, from its wells in turn; false
    // when the source plates have no well left for it.
    bool fire(const QString &key, const SourceWell &liquid, const QString &destination, qint64 droplets,
              const QString &sampleName, QList<PicklistTransfer> *transfers)
    {
        while (droplets > 0) {
            int index = last.value(key, -1);
            if (index < 0 || wells.at(index).droplets >= dropletsPerWell) {
                index = wells.size();
                if (index >= mostWells)
                    return false;
                SourceWell well = liquid;
                well.plate = prefix + QString::number(index / type.places() + 1);
                const int place = index % type.places();
                well.well = exportWellName(wellName(place / type.columns, place % type.columns));
                wells.append(well);
                last.insert(key, index);
            }
            const qint64 taken = std::min(droplets, dropletsPerWell - wells.at(index).droplets);
            wells[index].droplets += taken;
            transfers->append({index, destination, taken, sampleName});
            droplets -= taken;
        }
        return true;
    }

    // Each well loaded with what it fires above the minimum.
    QList<SourceWell> loaded() const
    {
        QList<SourceWell> all = wells;
        for (SourceWell &well : all)
            well.loadUl = type.minimumVolume + well.droplets * type.dropletVolume / 1000;
        return all;
    }

    bool fires() const { return dropletsPerWell >= 1; }

private:
    const LabwareType &type;
    const qint64 dropletsPerWell;
    const int mostWells;
    const QString prefix;
    QList<SourceWell> wells;
    QHash<QString, int> last;
};

// The liquids the source wells are loaded from, worked back from the
// deepest dilution a series fires: each dilution takes what its wells are
// loaded with and the tenth of it its own dilution is made of, and is made
// of that and its tube's dead volume, at least the least made volume. The
// stock and the diluents are the lab's own, and give what is drawn. The diluents come first, then each
// series' stock and dilutions in order, so that each liquid follows what it
// is made of.
QList<SourceLiquid> sourceLiquids(const QList<SourceWell> &wells, const QList<SeriesLiquids> &series,
                                  const PicklistSettings &settings)
{
    QStringList diluents;
    QHash<QString, SourceLiquid> diluentOf;
    const auto takeDiluent = [&](const QString &name, double vehicleShare, double volumeUl) {
        if (!diluentOf.contains(name)) {
            diluents.append(name);
            SourceLiquid diluent;
            diluent.liquid = name;
            diluent.vehicleShare = vehicleShare;
            diluentOf.insert(name, diluent);
        }
        diluentOf[name].volumeUl += volumeUl;
    };
    for (const SourceWell &well : wells) {
        if (well.series < 0)
            takeDiluent(well.liquid, 1, well.loadUl);
    }

    QList<SourceLiquid> samples;
    for (int s = 0; s < series.size(); ++s) {
        const SeriesLiquids &liquids = series.at(s);
        QVector<double> loads;
        for (const SourceWell &well : wells) {
            if (well.series != s)
                continue;
            if (loads.size() <= well.dilution)
                loads.resize(well.dilution + 1);
            loads[well.dilution] += well.loadUl;
        }
        QVector<double> made(loads.size());
        for (int k = loads.size() - 1; k >= 0; --k) {
            const double taken = loads.at(k) + (k + 1 < made.size() ? made.at(k + 1) / 10 : 0);
            made[k] = k == 0 ? taken : std::max(taken + settings.tubeDeadUl, settings.leastMadeUl);
        }
        for (int k = 0; k < made.size(); ++k) {
            SourceLiquid liquid;
            liquid.liquid = liquids.liquidName(k);
            liquid.concentration = liquids.stock / std::pow(10.0, k);
            liquid.unit = liquids.unit;
            liquid.vehicleShare = liquids.vehicleOfDilution(k);
            liquid.volumeUl = made.at(k);
            if (k > 0) {
                liquid.parent = liquids.liquidName(k - 1);
                liquid.parentUl = made.at(k) / 10;
                liquid.diluent = liquids.diluent;
                liquid.diluentUl = made.at(k) - liquid.parentUl;
                takeDiluent(liquids.diluent, liquids.vehicle.isEmpty() ? 0 : 1, liquid.diluentUl);
            }
            samples.append(liquid);
        }
    }

    QList<SourceLiquid> all;
    for (const QString &name : qAsConst(diluents))
        all.append(diluentOf.value(name));
    return all + samples;
}

Finding picklistFinding(const SeriesLiquids &liquids, const QString &well, const QString &text)
{
    Finding finding;
    finding.well = well;
    finding.wording = Finding::Wording::Given;
    finding.words = QStringLiteral("%1, %2: %3").arg(liquids.name, exportWellName(well), text);
    finding.seriesWells = liquids.wells;
    return finding;
}

// What is said of a well whose droplets miss a target.
QStringList missesOf(const WellDroplets &well, const SeriesLiquids &liquids, double target, double wellNl,
                     double droplet)
{
    QStringList misses;
    if (!well.concentrationReached) {
        misses.append(tr("the droplets reach %1 %2, more than 1% off %3 %2")
                              .arg(procedureNumber(well.shareOfStock * liquids.stock), liquids.unit,
                                   procedureNumber(target)));
    }
    if (!well.vehicleReached) {
        const QString why = well.sampleVehicle > liquids.wellsVehicle
                ? tr("the sample alone brings %1%").arg(percent(well.sampleVehicle))
                : tr("its top-up is not a whole number of %1 nl droplets").arg(nl(droplet));
        misses.append(tr("the well ends at %1% %2, more than 1% off the wells' %3%: %4")
                              .arg(percent(well.vehicleShare), liquids.vehicle, percent(liquids.wellsVehicle), why));
    }
    if (!well.fits()) {
        misses.append(tr("its droplets (%1 ul) are more than its volume of %2 ul")
                              .arg(procedureNumber(well.droplets() * droplet / 1000), procedureNumber(wellNl / 1000)));
    }
    return misses;
}

} // namespace

// Droplets of 2.5 nl, which reach a 1% share in a few tens of them.
QString defaultSourceType()
{
    return QStringLiteral("Labcyte_384PP_StdV");
}

PicklistSettings picklistSettings(const PipettingLimits &limits, const PlateFormat &plate, const BenchNaming &naming)
{
    const BenchLabware &bench = limits.labware;
    PicklistSettings settings;
    const LabwareCatalogue &catalogue = LabwareCatalogue::installed();
    const BenchLabware unnamed;
    if (bench.plateLabel != unnamed.plateLabel)
        settings.destinationPlateName = bench.plateLabel;
    const QString source = bench.sourceType.isEmpty() ? defaultSourceType() : bench.sourceType;
    settings.problem = catalogue.problemOf(source, {LabwareType::Kind::Source}, tr("the droplet source plates"));
    if (!settings.problem.isEmpty())
        return settings;
    settings.sourceType = *catalogue.find(source);
    settings.leastMadeUl = std::max(settings.sourceType.minimumVolume, 10 * limits.minimumVolume);
    settings.tubeDeadUl = limits.deadVolume;
    if (!bench.destinationType.isEmpty()) {
        settings.problem = catalogue.problemOf(bench.destinationType, {LabwareType::Kind::Destination},
                                               tr("the droplet destination plate"));
        if (!settings.problem.isEmpty())
            return settings;
        settings.destinationType = *catalogue.find(bench.destinationType);
    } else {
        for (const LabwareType &type : catalogue.types()) {
            if (type.kind == LabwareType::Kind::Destination && type.rows == plate.rows()
                && type.columns == plate.columns()) {
                settings.destinationType = type;
                break;
            }
        }
        if (settings.destinationType.name.isEmpty()) {
            settings.problem = tr("No destination plate type of the catalogue has the plate's %1: name one%2%3")
                                       .arg(plate.description(), naming.option(QStringLiteral("destination-type")),
                                            naming.where);
            return settings;
        }
    }
    const LabwareType &destination = settings.destinationType;
    if (destination.rows != plate.rows() || destination.columns != plate.columns()) {
        settings.problem = tr("The destination plate type %1 has %2, not the plate's %3.")
                                   .arg(destination.name, PlateFormat(destination.rows, destination.columns).description(),
                                        plate.description());
    }
    return settings;
}

Picklist planPicklist(const QList<SeriesPlan> &plans, const PicklistSettings &settings)
{
    Picklist picklist;
    if (!settings.problem.isEmpty()) {
        picklist.refusal = settings.problem;
        return picklist;
    }
    SourcePlates sources(settings);
    if (!sources.fires()) {
        picklist.refusal = tr("A well of %1 holds less than one droplet above its minimum.")
                                   .arg(settings.sourceType.name);
        return picklist;
    }
    const QString full = tr("The picklist needs more source wells than %1 source plates of %2 have.")
                                 .arg(settings.mostSourcePlates)
                                 .arg(settings.sourceType.name);
    const double droplet = settings.sourceType.dropletVolume;
    const double capacityUl = settings.destinationType.maximumVolume;
    QList<SeriesLiquids> seriesLiquids;
    // Series of one name from another stock are other liquids: each later
    // one takes the first number free, among the series' own names too.
    QSet<QString> namesTaken;
    for (const SeriesPlan &plan : plans)
        namesTaken.insert(plan.series.dilutionName());
    QSet<QString> namesGiven;
    for (int s = 0; s < plans.size(); ++s) {
        const Series &series = plans.at(s).series;
        seriesLiquids.append(SeriesLiquids(series));
        SeriesLiquids &liquids = seriesLiquids.last();
        if (namesGiven.contains(liquids.name)) {
            const QString name = liquids.name;
            for (int number = 2; namesTaken.contains(liquids.name); ++number)
                liquids.name = QStringLiteral("%1 #%2").arg(name).arg(number);
            namesTaken.insert(liquids.name);
        }
        namesGiven.insert(liquids.name);
        for (const SeriesRow &row : series.rows) {
            const double target = row.concentration.toDouble();
            const double wellNl = Converter::toMicrolitres(row.wellVolume, row.volumeUnit) * 1000;
            const QString destination = exportWellName(row.well);
            const WellDroplets well = dropletsFor(target / liquids.stock, wellNl, droplet, liquids);
            if (well.unreachable) {
                picklist.findings.append(picklistFinding(
                        liquids, row.well,
                        target > liquids.stock ? tr("the stock is weaker than the well's concentration")
                                               : tr("less than one droplet even of the stock diluted 1:%1")
                                                         .arg(nl(std::pow(10.0, deepestDilution)))));
                continue;
            }
            if (capacityUl > 0 && wellNl > capacityUl * 1000) {
                picklist.findings.append(picklistFinding(
                        liquids, row.well,
                        tr("its %1 ul are more than a well of %2 holds (%3 ul)")
                                .arg(procedureNumber(wellNl / 1000), settings.destinationType.name,
                                     procedureNumber(capacityUl))));
            }
            for (const auto &part : qAsConst(well.samples)) {
                const int k = part.first;
                const SourceWell sample{QString(), QString(), liquids.liquidName(k),
                                        liquids.stock / std::pow(10.0, k), liquids.unit,
                                        liquids.vehicleOfDilution(k), 0, 0, s, k};
                if (!sources.fire(QStringLiteral("%1 %2").arg(s).arg(k), sample, destination, part.second,
                                  sample.liquid, &picklist.transfers)) {
                    picklist.refusal = full;
                    return picklist;
                }
            }
            if (well.vehicle > 0) {
                const SourceWell vehicle{QString(), QString(), liquids.vehicle, 0, QString(), 1, 0, 0, -1, 0};
                if (!sources.fire(QLatin1Char('v') + liquids.vehicle, vehicle, destination, well.vehicle,
                                  QString(), &picklist.transfers)) {
                    picklist.refusal = full;
                    return picklist;
                }
            }
            if (well.fillNl > 0)
                picklist.fills.append({destination, row.buffer, well.fillNl / 1000});
            picklist.achieved.append({destination, target, well.shareOfStock * liquids.stock, liquids.unit,
                                      liquids.vehicle, 100 * liquids.wellsVehicle, 100 * well.vehicleShare});
            const QStringList misses = missesOf(well, liquids, target, wellNl, droplet);
            for (const QString &miss : misses)
                picklist.findings.append(picklistFinding(liquids, row.well, miss));
        }
    }
    picklist.sources = sources.loaded();
    picklist.liquids = sourceLiquids(picklist.sources, seriesLiquids, settings);

    // The picklist as the dispenser would run it: what it puts wrong in a
    // well that is not yet a finding is one now.
    QSet<QString> found;
    for (const Finding &finding : qAsConst(picklist.findings))
        found.insert(exportWellName(finding.well));
    for (const PicklistFault &fault : firePicklist(picklist, plans, settings)) {
        if (found.contains(fault.well))
            continue;
        Finding finding;
        finding.well = fault.well;
        finding.wording = Finding::Wording::Given;
        finding.words = fault.text;
        picklist.findings.append(finding);
    }
    return picklist;
}

QList<QPair<QString, QByteArray>> picklistFiles(const Picklist &picklist, const PicklistSettings &settings)
{
    QList<QStringList> transfers{{QStringLiteral("Source Plate Name"), QStringLiteral("Source Plate Type"),
                                  QStringLiteral("Source Well"), QStringLiteral("Destination Plate Name"),
                                  QStringLiteral("Destination Plate Type"), QStringLiteral("Destination Well"),
                                  QStringLiteral("Transfer Volume"), QStringLiteral("Sample Name")}};
    for (const PicklistTransfer &transfer : picklist.transfers) {
        const SourceWell &source = picklist.sources.at(transfer.source);
        transfers.append({source.plate, settings.sourceType.name, source.well, settings.destinationPlateName,
                          settings.destinationType.name, transfer.destinationWell,
                          nl(transfer.droplets * settings.sourceType.dropletVolume), transfer.sampleName});
    }

    QList<QStringList> achieved{{QStringLiteral("Destination Well"), QStringLiteral("Target"),
                                 QStringLiteral("Achieved"), QStringLiteral("Unit"), QStringLiteral("Vehicle"),
                                 QStringLiteral("Target Vehicle (%)"), QStringLiteral("Achieved Vehicle (%)")}};
    for (const AchievedWell &well : picklist.achieved) {
        achieved.append({well.well, procedureNumber(well.target), procedureNumber(well.achieved), well.unit,
                         well.vehicle, procedureNumber(well.targetVehicle), procedureNumber(well.achievedVehicle)});
    }

    QList<QStringList> sources{{QStringLiteral("Source Plate Name"), QStringLiteral("Source Well"),
                                QStringLiteral("Liquid"), QStringLiteral("Made From"), QStringLiteral("From (ul)"),
                                QStringLiteral("Diluent"), QStringLiteral("Diluent (ul)"),
                                QStringLiteral("Concentration"), QStringLiteral("Unit"),
                                QStringLiteral("Vehicle (%)"), QStringLiteral("Volume (ul)")}};
    for (const SourceLiquid &liquid : picklist.liquids) {
        const bool made = !liquid.parent.isEmpty();
        sources.append({QString(), QString(), liquid.liquid, liquid.parent,
                        made ? procedureNumber(liquid.parentUl) : QString(), liquid.diluent,
                        made ? procedureNumber(liquid.diluentUl) : QString(),
                        liquid.unit.isEmpty() ? QString() : procedureNumber(liquid.concentration), liquid.unit,
                        percent(liquid.vehicleShare), procedureNumber(liquid.volumeUl)});
    }
    for (const SourceWell &well : picklist.sources) {
        sources.append({well.plate, well.well, well.liquid, QString(), QString(), QString(), QString(),
                        well.unit.isEmpty() ? QString() : procedureNumber(well.concentration), well.unit,
                        percent(well.vehicleShare), procedureNumber(well.loadUl)});
    }

    QList<QStringList> fills{{QStringLiteral("Destination Well"), QStringLiteral("Buffer"),
                              QStringLiteral("Volume (ul)")}};
    for (const BulkFill &fill : picklist.fills)
        fills.append({fill.well, fill.buffer, procedureNumber(fill.volumeUl)});

    return {{QStringLiteral("achieved"), csvBytes(achieved)},
            {QStringLiteral("sources"), csvBytes(sources)},
            {QStringLiteral("fill"), csvBytes(fills)},
            {QString(), csvBytes(transfers)}};
}

QString besidePicklist(const QString &picklistFile, const QString &suffix)
{
    if (suffix.isEmpty())
        return picklistFile;
    const QFileInfo info(picklistFile);
    const QString base = info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
            ? info.completeBaseName()
            : info.fileName();
    return info.dir().filePath(base + QLatin1Char('-') + suffix + QStringLiteral(".csv"));
}
