#include "core/outputs/picklist.h"

#include "core/file/csvtext.h"
#include "core/plate/converter.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Picklist", text);
}

// No source plate is diluted further than 1:10^12.
constexpr int deepestDilution = 12;
// How far a well may be off its target.
constexpr double tolerance = 0.01;

// A volume in whole droplets, in nl, written exactly.
QString nl(double volume)
{
    return QString::number(volume, 'g', 15);
}

// One way of filling a well: so many droplets of a source diluted 1:10^k and of buffer.
struct Fill
{
    int dilution = -1;
    qint64 sampleDroplets = 0;
    qint64 bufferDroplets = 0;
    double achieved = 0;
};

// The source wells, handed out in plate order as they are first needed.
class SourcePlate
{
public:
    explicit SourcePlate(const PicklistSettings &given) : settings(given) {}

    // the source well of a series' dilution 1:10^k, or of its buffer (k = -1)
    QString well(int series, int dilution, const SourceWell &contents)
    {
        const QPair<int, int> key(series, dilution);
        auto found = indexOf.constFind(key);
        if (found != indexOf.constEnd())
            return wells.at(*found).well;
        const int index = wells.size();
        if (index >= settings.sourceFormat.wellCount())
            return QString();
        SourceWell source = contents;
        source.well = exportWellName(
                wellName(index / settings.sourceFormat.columns(), index % settings.sourceFormat.columns()));
        source.volumeUl = settings.deadVolumeUl;
        indexOf.insert(key, index);
        wells.append(source);
        return source.well;
    }
    void draw(const QString &well, double volumeNl)
    {
        for (SourceWell &source : wells) {
            if (source.well == well)
                source.volumeUl += volumeNl / 1000;
        }
    }

    QList<SourceWell> wells;

private:
    const PicklistSettings &settings;
    QHash<QPair<int, int>, int> indexOf;
};

// The least diluted fill of at least one droplet within the tolerance, or
// else the least diluted one of at least a droplet; none when even the
// stock is too weak or the deepest dilution too strong.
Fill fillOf(double shareOfStock, double wellNl, double droplet, bool *withinTolerance)
{
    Fill first;
    *withinTolerance = false;
    const qint64 wellDroplets = std::llround(wellNl / droplet);
    for (int k = 0; k <= deepestDilution; ++k) {
        const double factor = std::pow(10.0, k);
        const double sampleNl = shareOfStock * wellNl * factor;
        if (sampleNl < droplet)
            continue;
        Fill fill;
        fill.dilution = k;
        fill.sampleDroplets = std::llround(sampleNl / droplet);
        if (fill.sampleDroplets > wellDroplets)
            break;
        fill.bufferDroplets = wellDroplets - fill.sampleDroplets;
        fill.achieved = double(fill.sampleDroplets) / double(wellDroplets) / factor;
        if (std::abs(fill.achieved - shareOfStock) <= tolerance * shareOfStock) {
            *withinTolerance = true;
            return fill;
        }
        if (first.dilution < 0)
            first = fill;
    }
    return first;
}

QString dilutionName(int k)
{
    return k == 0 ? tr("stock") : QStringLiteral("1:") + nl(std::pow(10.0, k));
}

Finding picklistFinding(const Series &series, const QString &well, const QString &text)
{
    Finding finding;
    finding.well = well;
    finding.wording = Finding::Wording::Given;
    finding.words = QStringLiteral("%1, %2: %3").arg(series.dilutionName(), exportWellName(well), text);
    for (const SeriesRow &row : series.rows)
        finding.seriesWells.append(row.well);
    return finding;
}

} // namespace

PicklistSettings picklistSettings(const BenchLabware &bench)
{
    PicklistSettings settings;
    const BenchLabware unnamed;
    if (bench.plateLabel != unnamed.plateLabel)
        settings.destinationPlateName = bench.plateLabel;
    if (!bench.plateType.isEmpty())
        settings.destinationPlateType = bench.plateType;
    return settings;
}

Picklist planPicklist(const QList<SeriesPlan> &plans, const PicklistSettings &settings)
{
    Picklist picklist;
    SourcePlate source(settings);
    const double droplet = settings.dropletNl;
    for (int s = 0; s < plans.size(); ++s) {
        const Series &series = plans.at(s).series;
        for (const SeriesRow &row : series.rows) {
            const double target = row.concentration.toDouble();
            const double stock =
                    Converter::convert(row.stockConcentration, row.stockUnit, row.concentrationUnit, series.molarMass);
            const double wellNl = Converter::toMicrolitres(row.wellVolume, row.volumeUnit) * 1000;
            const double share = target / stock;
            bool within = false;
            Fill fill;
            if (target == 0) {
                fill.dilution = 0;
                fill.bufferDroplets = std::llround(wellNl / droplet);
                within = true;
            } else {
                fill = fillOf(share, wellNl, droplet, &within);
            }
            const QString destination = exportWellName(row.well);
            if (fill.dilution < 0) {
                picklist.findings.append(picklistFinding(
                        series, row.well,
                        share > 1 ? tr("the stock is weaker than the well's concentration")
                                  : tr("less than one droplet even of the stock diluted 1:%1")
                                            .arg(nl(std::pow(10.0, deepestDilution)))));
                picklist.achieved.append({destination, target, 0, row.concentrationUnit});
                continue;
            }
            const double sourceConcentration = stock / std::pow(10.0, fill.dilution);
            const SourceWell sample{QString(),
                                    QStringLiteral("%1 %2").arg(series.dilutionName(), dilutionName(fill.dilution)),
                                    sourceConcentration, row.concentrationUnit, 0};
            const SourceWell buffer{QString(), row.buffer, 0, QString(), 0};
            const QList<QPair<qint64, int>> parts{{fill.sampleDroplets, fill.dilution}, {fill.bufferDroplets, -1}};
            for (const auto &part : parts) {
                if (part.first == 0)
                    continue;
                const QString well = source.well(s, part.second, part.second < 0 ? buffer : sample);
                if (well.isEmpty()) {
                    picklist.refusal = tr("The picklist needs more source wells than a source plate of %1 has.")
                                               .arg(settings.sourceFormat.description());
                    return picklist;
                }
                picklist.transfers.append({well, destination, part.first * droplet});
                source.draw(well, part.first * droplet);
            }
            const double achieved = fill.achieved * stock;
            picklist.achieved.append({destination, target, achieved, row.concentrationUnit});
            if (!within) {
                picklist.findings.append(picklistFinding(
                        series, row.well,
                        tr("the picklist reaches %1 %2, more than 1% off %3 %2")
                                .arg(procedureNumber(achieved), row.concentrationUnit, procedureNumber(target))));
            }
        }
    }
    picklist.sources = source.wells;
    return picklist;
}

QByteArray picklistCsv(const Picklist &picklist, const PicklistSettings &settings)
{
    QList<QStringList> lines{{QStringLiteral("Source Plate Name"), QStringLiteral("Source Plate Type"),
                              QStringLiteral("Source Well"), QStringLiteral("Destination Plate Name"),
                              QStringLiteral("Destination Plate Type"), QStringLiteral("Destination Well"),
                              QStringLiteral("Transfer Volume")}};
    for (const PicklistTransfer &transfer : picklist.transfers) {
        lines.append({settings.sourcePlateName, settings.sourcePlateType, transfer.sourceWell,
                      settings.destinationPlateName, settings.destinationPlateType, transfer.destinationWell,
                      nl(transfer.volumeNl)});
    }
    return csvBytes(lines);
}

QByteArray achievedCsv(const Picklist &picklist)
{
    QList<QStringList> lines{{QStringLiteral("Destination Well"), QStringLiteral("Target"),
                              QStringLiteral("Achieved"), QStringLiteral("Unit")}};
    for (const AchievedWell &well : picklist.achieved) {
        lines.append({well.well, procedureNumber(well.target), procedureNumber(well.achieved), well.unit});
    }
    return csvBytes(lines);
}

QByteArray sourcesCsv(const Picklist &picklist)
{
    QList<QStringList> lines{{QStringLiteral("Source Well"), QStringLiteral("Contents"),
                              QStringLiteral("Concentration"), QStringLiteral("Unit"), QStringLiteral("Volume (ul)")}};
    for (const SourceWell &well : picklist.sources) {
        lines.append({well.well, well.contents, well.unit.isEmpty() ? QString() : procedureNumber(well.concentration),
                      well.unit, procedureNumber(well.volumeUl)});
    }
    return csvBytes(lines);
}

QString besidePicklist(const QString &picklistFile, const QString &suffix)
{
    const QFileInfo info(picklistFile);
    const QString base = info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
            ? info.completeBaseName()
            : info.fileName();
    return info.dir().filePath(base + QLatin1Char('-') + suffix + QStringLiteral(".csv"));
}
