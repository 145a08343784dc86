/*
 * Turns the volumes of a dilution plan and of the table rows behind it into a list of findings.
 * checkPlate splits the rows with plateSeries and hands each group to checkPlateSeries, which
 * gathers it, plans it and passes both to checkSeries. There one Checker converts the volumes to
 * ul, compares them with the limits and collects findings in the order the steps are checked.
 */
#include "dilution/pipettingchecks.h"

#include "model/converter.h"
#include "model/model.h"

#include <QCoreApplication>
#include <QHash>
#include <QSettings>

#include <cmath>

namespace {

// Volumes pass through base units on their way here; a volume exactly at a
// limit may come back a rounding step past it and is not a finding.
constexpr double rounding = 1e-9;

// The first argument is the translation context: texts translated under another context would not
// be found and would appear as written here.
QString tr(const char *text)
{
    return QCoreApplication::translate("PipettingChecks", text);
}

QString ul(double volume)
{
    return procedureNumber(volume) + QStringLiteral(" ul");
}

class Checker
{
public:
    // volumeToUl is the size of one volume unit in ul, 1000 for a series in ml. The limits are
    // held by reference, so they must outlive the checker.
    Checker(const PipettingLimits &bench, double volumeToUl)
        : limits(bench)
        , toUl(volumeToUl)
        , minimumText(ul(bench.minimumVolume))
    {
    }

    // A volume to pipette: not finite, negative, or above 0 and below the
    // minimum. Returns whether it was below the minimum.
    bool pipetted(const QString &well, int column, const QString &what, double volume)
    {
        const double inUl = volume * toUl;
        // The finite test comes first because a NaN fails both comparisons below and would pass as
        // a good volume.
        if (!std::isfinite(inUl)) {
            add(well, column, inUl, 0, tr("%1: the volume of %2 is not a finite number").arg(place(well), what));
            return false;
        }
        if (inUl < 0) {
            add(well, column, inUl, 0, tr("%1: %2 of %3 is negative").arg(place(well), ul(inUl), what));
            return false;
        }
        // Exactly 0 passes, since nothing is pipetted then. With a minimum of 0.5 ul, a volume is
        // reported below 0.4999999995 ul.
        if (inUl > 0 && inUl < limits.minimumVolume * (1 - rounding)) {
            add(well, column, inUl, limits.minimumVolume,
                tr("%1: %2 of %3 is below the minimum pipetting volume of %4")
                        .arg(place(well), ul(inUl), what, minimumText));
            return true;
        }
        return false;
    }

    void fits(const QString &well, int column, const QString &what, double volume, double capacity,
              const QString &container)
    {
        const double inUl = volume * toUl;
        // The tolerance grows with the capacity: 360 ul lets 0.00000036 ul more pass. A NaN
        // compares false and adds nothing here.
        if (inUl > capacity * (1 + rounding)) {
            add(well, column, inUl, capacity,
                tr("%1: %2 %3 is above the %4 of %5").arg(place(well), ul(inUl), what, container, ul(capacity)));
        }
    }

    void add(const QString &well, int column, double volume, double limit, const QString &text)
    {
        // The last field, seriesWells, stays empty until checkPlateSeries fills it in.
        findings.append({well, column, volume, limit, text, {}});
    }

    static QString place(const QString &well)
    {
        return well.isEmpty() ? tr("mixing tube") : well;
    }

    const PipettingLimits &limits;
    double toUl;
    // the minimum written out once: most findings of a plate name it
    QString minimumText;
    QList<Finding> findings;
};

// The smallest power of ten by which the stock is diluted first so that a
// stock volume reaches the minimum.
double preDilution(double stockVolumeUl, double minimum)
{
    // For 0.03 ul and a minimum of 0.5 ul the ratio is about 16.7 and its logarithm 1.22, rounded
    // up to 2: a 1:100 dilution, which raises the volume to 3 ul. The small subtraction keeps a
    // ratio of 10 that comes out a rounding step high from becoming 1:100. The stock volume must
    // be above 0.
    return std::pow(10.0, std::ceil(std::log10(minimum / stockVolumeUl) - 1e-9));
}

// What makes rows one series: two rows are one series exactly when every
// one of these cells reads the same.
struct SeriesKey
{
    QString dilutionName, sample;
    double stockConcentration;
    QString stockUnit, concentrationUnit, volumeUnit;
    double molarMass;

    // Numbers go through sameNumber because == would make a NaN differ from itself, and each such
    // row would then start a series of its own.
    bool operator==(const SeriesKey &other) const
    {
        return dilutionName == other.dilutionName && sample == other.sample
                && sameNumber(stockConcentration, other.stockConcentration) && stockUnit == other.stockUnit
                && concentrationUnit == other.concentrationUnit && volumeUnit == other.volumeUnit
                && sameNumber(molarMass, other.molarMass);
    }
};

// QHash finds this overload through the key's namespace. It hides the global qHash functions
// inside its own body, hence the leading :: on the calls. It must cover no more than operator==
// compares, or equal keys could land apart.
uint qHash(const SeriesKey &key, uint seed = 0)
{
    // Numbers that read the same hash the same; 0 and -0 may share a hash.
    for (uint part : {::qHash(key.dilutionName), ::qHash(key.sample), ::qHash(key.stockConcentration),
                      ::qHash(key.stockUnit), ::qHash(key.concentrationUnit), ::qHash(key.volumeUnit),
                      ::qHash(key.molarMass)})
        seed ^= part + 0x9e3779b9 + (seed << 6) + (seed >> 2);
    return seed;
}

} // namespace

PipettingLimits PipettingLimits::load()
{
    QSettings settings;
    PipettingLimits limits;
    // The struct's own defaults are the fallback, so a key that was never saved keeps 0.5, 360 or
    // 1500.
    limits.minimumVolume = settings.value(QStringLiteral("limits/minimumVolume"), limits.minimumVolume).toDouble();
    limits.wellCapacity = settings.value(QStringLiteral("limits/wellCapacity"), limits.wellCapacity).toDouble();
    limits.tubeCapacity = settings.value(QStringLiteral("limits/tubeCapacity"), limits.tubeCapacity).toDouble();
    return limits;
}

bool PipettingLimits::operator==(const PipettingLimits &other) const
{
    return minimumVolume == other.minimumVolume && wellCapacity == other.wellCapacity
            && tubeCapacity == other.tubeCapacity;
}

void PipettingLimits::save() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("limits/minimumVolume"), minimumVolume);
    settings.setValue(QStringLiteral("limits/wellCapacity"), wellCapacity);
    settings.setValue(QStringLiteral("limits/tubeCapacity"), tubeCapacity);
}

QList<Finding> checkSeries(const QList<SeriesRow> &rows, const DilutionInputs &in, const DilutionPlan &plan,
                           const PipettingLimits &limits)
{
    // Constructing a converter fills the static unit tables that toBaseVolume reads on the next
    // line; with empty tables the quotient would be 0 / 0.
    Converter converter;
    Checker check(limits, Converter::toBaseVolume(1, in.volumeUnit) / Converter::toBaseVolume(1, QStringLiteral("ul")));

    if (plan.sampleAboveStock) {
        // This finding carries concentrations in its volume and limit fields, each in its own unit
        // and not in ul: what the stock has and what the top well needs.
        check.add(in.wellNames.value(0), PlateColumn::StockConc, in.stockConcentration, in.concentrations.value(0),
                  tr("%1: the stock (%2 %3) cannot reach the highest concentration (%4 %5)")
                          .arg(in.wellNames.value(0), procedureNumber(in.stockConcentration), in.stockUnit,
                               procedureNumber(in.concentrations.value(0)), in.concentrationUnit));
    }

    // The wells as the table shows them: each one's direct dilution.
    for (const SeriesRow &row : rows) {
        if (row.concentration.toString().isEmpty())
            continue;
        // The index of the finding that pipetted may append. It returns true only after adding
        // one, so the advice below is attached to that very text.
        const int before = check.findings.size();
        if (check.pipetted(row.well, PlateColumn::StockVolume, tr("stock"), row.stockVolume)) {
            const double factor = preDilution(row.stockVolume * check.toUl, limits.minimumVolume);
            check.findings[before].text +=
                    tr("; pre-dilute the stock 1:%1 to %2 %3")
                            .arg(procedureNumber(factor), procedureNumber(row.stockConcentration / factor),
                                 row.stockUnit);
        }
        // Buffer is reported only when not finite or negative; a small positive amount below the
        // minimum raises no finding in this loop.
        if (!std::isfinite(row.bufferVolume * check.toUl) || row.bufferVolume < 0)
            check.pipetted(row.well, PlateColumn::BufferVolume, tr("buffer"), row.bufferVolume);
        check.fits(row.well, PlateColumn::WellVolume, tr("in the well"), row.wellVolume, limits.wellCapacity,
                   tr("well capacity"));
    }

    // The serial dilution: the mix, then every well and every buffer addition.
    const int n = plan.volumes.size();
    // An empty well name stands for the mixing tube, both in the text and in the finding.
    check.pipetted(QString(), PlateColumn::Well, tr("stock for the mix"), plan.stockVolume);
    if (n > 0) {
        // When the plan needs more stock than V(0) holds, this difference turns negative and is
        // reported as such.
        check.pipetted(QString(), PlateColumn::Well, tr("buffer for the mix"), plan.volumes.at(0) - plan.stockVolume);
        check.fits(QString(), PlateColumn::Well, tr("mixed"), plan.volumes.at(0), limits.tubeCapacity,
                   tr("mixing-tube capacity"));
    }
    for (int i = 0; i < n; ++i) {
        const QString &well = in.wellNames.at(i);
        if (i > 0)
            check.pipetted(well, PlateColumn::Well, tr("liquid prepared for the well"), plan.volumes.at(i));
        check.pipetted(well, PlateColumn::WellVolume, tr("liquid pipetted into the well"), in.wellVolumes.at(i));
        if (i + 1 < n) {
            // What stays behind after the well is filled is the start of the next mix. With V(i) =
            // 200, w(i) = 100 and V(i + 1) = 150, 100 remains and 50 of buffer is added.
            const double remaining = plan.volumes.at(i) - in.wellVolumes.at(i);
            const double buffer = plan.volumes.at(i + 1) - remaining;
            // The procedure adds buffer only above this; below it, nothing is pipetted.
            if (buffer > 1e-08 || buffer < -1e-08 || !std::isfinite(buffer))
                check.pipetted(well, PlateColumn::Well, tr("buffer added after the well"), buffer);
        }
    }
    return check.findings;
}

QList<QList<SeriesRow>> plateSeries(const QList<SeriesRow> &rows)
{
    // Maps a key to its place in the result list. Rows of one series need not be adjacent, and the
    // order of first appearance is kept, which iterating over the hash would not give.
    QHash<SeriesKey, int> seriesByKey;
    QList<QList<SeriesRow>> series;
    for (const SeriesRow &row : rows) {
        if (row.concentration.toString().isEmpty())
            continue;
        const SeriesKey key{row.dilutionName,      row.sample,     row.stockConcentration, row.stockUnit,
                            row.concentrationUnit, row.volumeUnit, row.molarMass};
        const auto found = seriesByKey.constFind(key);
        if (found != seriesByKey.cend()) {
            series[*found].append(row);
            continue;
        }
        // The size is taken before the append, so it is the index the new series is about to get.
        seriesByKey.insert(key, series.size());
        series.append({row});
    }
    return series;
}

QList<Finding> checkPlateSeries(const QList<SeriesRow> &members, const PipettingLimits &limits)
{
    // A list that is empty or mixes series is refused and yields no findings. Returning here also
    // keeps planDilution from being called without a well.
    const GatheredSeries gathered = gatherSeries(members);
    if (!gathered.refusal.isEmpty())
        return {};
    QList<Finding> findings =
            checkSeries(members, gathered.inputs, planDilution(gathered.inputs, gathered.molarMass), limits);
    // The names are in gathered order, highest concentration first, which may differ from the
    // order of the rows.
    for (Finding &finding : findings)
        finding.seriesWells = gathered.inputs.wellNames;
    return findings;
}

QList<Finding> checkPlate(const QList<SeriesRow> &rows, const PipettingLimits &limits)
{
    QList<Finding> findings;
    for (const QList<SeriesRow> &members : plateSeries(rows))
        findings += checkPlateSeries(members, limits);
    return findings;
}
