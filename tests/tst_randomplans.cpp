/*
 * Makes plates from seeds, has them planned, and turns the exported text of each accepted plate
 * back into liquid operations to be run. The RandomPlate holds the rows and the bench limits.
 * planSeries() turns these into plans and the writers turn the plans into text, while the
 * WellTarget values come straight from the rows and never from the plan, so a wrong plan cannot
 * confirm itself. The table-driven tests come first and pin the readers to fixed texts, because
 * the random tests rely on them. Failures are gathered as text with the plate's seed, and floors
 * on the counts keep a test from passing on nothing.
 */
#include "core/plan/proceduretext.h"
#include "outputreader.h"
#include "picklistreader.h"

#include "core/plan/benchplaces.h"
#include "core/plate/converter.h"
#include "core/plate/model.h"
#include "core/plan/execution.h"
#include "core/outputs/exports.h"
#include "core/outputs/picklist.h"
#include "core/outputs/robotprotocol.h"
#include "core/plan/benchnaming.h"
#include "core/plan/pipettingchecks.h"
#include "core/plate/plateformat.h"
#include "core/plan/series.h"
#include "core/plan/seriesplan.h"
#include "core/plate/wellnames.h"

#include <QRandomGenerator>

// Lets a whole BenchLabware be a column of test data: addColumn() and QFETCH store it in a
// QVariant-like cell by its meta type. The macro has to stand outside any namespace and before the
// first use of the type as a column.
Q_DECLARE_METATYPE(BenchLabware)

// Under the sanitizers every allocation is many times slower: there each
// batch runs every fourth of its plates, and a fourth of the plates it
// must accept still finds a check gone dead.
#ifdef TESSARO_SANITIZE
constexpr int plateStep = 4;
#else
// The floors on accepted plates are divided by this same step, so one set of numbers serves both
// builds: a floor of 50 becomes 50 / 4 = 12 under the sanitizers.
constexpr int plateStep = 1;
#endif
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

// Every plan the program accepts is pipetted as printed: random plates are
// planned and checked as the command line does, and each output of an
// accepted plate (each series' procedure, the serial and the direct transfer
// lists and worklists) is read back from its text and carried out on a
// simulated bench against what each well must end with, its concentration
// and, with a vehicle, its share of vehicle, worked out here from the
// plate's rows. The readers are first shown on hand-written outputs.
class RandomPlansTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() before the other slots, which then run in the order declared
    // here. A slot ending in _data is no test of its own: it fills the rows with which the slot of
    // the same name is run, once for each row.
    void initTestCase();
    void readsTransferList_data();
    void readsTransferList();
    void readsWorklist_data();
    void readsWorklist();
    void readsProcedure_data();
    void readsProcedure();
    void acceptedPlatesExecuteAsPrinted();
    void acceptedPlatesExecuteOnRealBenches_data();
    void acceptedPlatesExecuteOnRealBenches();
    void acceptedPlatesFireAsPicklists_data();
    void acceptedPlatesFireAsPicklists();
};

namespace {

using Operations = QStringList; // described with OutputReader::describe

// Compares operations as text: QCOMPARE on two string lists reports the first entry that differs,
// which tells more than a failed comparison of structures. The expected rows below must therefore
// be spelled just as OutputReader::describe() spells them.
Operations described(const LiquidOperations &operations)
{
    Operations lines;
    for (const LiquidOperation &operation : operations)
        lines.append(OutputReader::describe(operation));
    return lines;
}

// A random plate: its rows series by series, in the order the program finds
// the series, and the bench it is planned for.
struct RandomPlate
{
    // Together with the well count and the two flags passed to randomPlate(), this remakes the
    // plate, which is why describePlate() prints it first.
    quint32 seed = 0;
    PlateFormat format;
    PipettingLimits limits;
    // The index of a series is also the number of its stock on the bench (see plateTargets()), so
    // the order must stay that of the plans. No inner list is empty: several functions here take
    // first() without asking.
    QList<QList<SeriesRow>> series;

    // One flat list, as findSeries() takes it: the borders between the series are lost here and
    // have to be found again by the program. runPlate() compares the number found with the number
    // made.
    QList<SeriesRow> rows() const
    {
        QList<SeriesRow> all;
        for (const QList<SeriesRow> &one : series)
            all += one;
        return all;
    }
};

// generateDouble() gives a value from 0 up to but not including 1, so a draw with low 0.8 and high
// 1.2 starts at 0.8. Each call takes one draw from the generator.
double uniform(QRandomGenerator &rng, double low, double high)
{
    return low + rng.generateDouble() * (high - low);
}

// Takes powers of ten, not values: the powers -2 and 3 give 0.01 to 1000, with as many draws
// between 0.01 and 0.1 as between 100 and 1000.
double logUniform(QRandomGenerator &rng, double lowPower, double highPower)
{
    return std::pow(10.0, uniform(rng, lowPower, highPower));
}

// Repeating a choice gives it weight: of "ul", "ul", "ul", "ml", "nl" the microlitre comes up
// three times in five. The list must not be empty, since at() needs an index that exists.
template <typename T>
T pick(QRandomGenerator &rng, const QList<T> &choices)
{
    return choices.at(rng.bounded(choices.size()));
}

// The bench of a plate; a gentle one pipettes small volumes.
PipettingLimits randomLimits(QRandomGenerator &rng, const PlateFormat &format, bool gentle)
{
    // The gentle flag touches nothing but the minimum volume; capacities, dead volume and mixing
    // are drawn alike for both kinds of bench.
    PipettingLimits limits = PipettingLimits::defaults(format);
    const double u = rng.generateDouble();
    // Squaring the draw pulls it towards 0. At u = 0.5 the exponent is 0.25, which gives about
    // 0.27 ul, or about 0.15 ul on a gentle bench, whose minimum stays below 0.5 ul.
    limits.minimumVolume = 0.1 * std::pow(gentle ? 5.0 : 50.0, u * u); // 0.1 to 5, mostly small
    limits.wellCapacity *= uniform(rng, 0.8, 1.2);
    limits.tubeCapacity = uniform(rng, 200, 5000);
    const int dead = rng.bounded(4);
    // Half of the benches have no dead volume (draws 0 and 1), a quarter a small one and a quarter
    // a large one, so plans with and without it both turn up often.
    limits.deadVolume = dead < 2 ? 0 : dead == 2 ? uniform(rng, 1, 20) : uniform(rng, 20, 200);
    limits.mixCycles = 1 + rng.bounded(5);
    return limits;
}

// The limits on a bench whose racks have names of their own, with a
// liquid class, one tip for each source liquid.
PipettingLimits namedBench(PipettingLimits limits)
{
    // A reference into the parameter, which is itself a copy: the caller's limits keep their own
    // labware. The rows of readsWorklist_data() that are read on this bench spell out these
    // labels, types and liquid class, so a change here has to be made there too.
    BenchLabware &labware = limits.labware;
    labware.stockLabel = QStringLiteral("Samples");
    labware.stockType = QStringLiteral("Tube rack 2 ml");
    labware.tubeLabel = QStringLiteral("Dilutions");
    labware.tubeType = QStringLiteral("Tube rack 1.5 ml");
    labware.plateLabel = QStringLiteral("Assay plate");
    labware.plateType = QStringLiteral("Flat bottom");
    labware.bufferLabel = QStringLiteral("PBS");
    labware.bufferType = QStringLiteral("Trough 100 ml");
    labware.tipPolicy = BenchLabware::TipPolicy::OneTipPerSourceLiquid;
    labware.liquidClass = QStringLiteral("Water free dispense");
    return limits;
}

// The shape of a series: levels of concentration, each in replicates, and
// maybe blanks as the lowest level.
struct SeriesShape
{
    // Counts the levels above 0 only. A blank adds one more, so a series has (levels + blank) *
    // replicates wells before any controls.
    int levels = 1;
    int replicates = 1;
    bool blank = false;
};

// A wells value of 1 or 2 is met exactly; 0 leaves the size to chance. No other value is passed by
// randomPlate().
SeriesShape randomShape(QRandomGenerator &rng, int wells)
{
    if (wells == 1)
        return {1, 1, false};
    // The three ways to fill two wells: two levels, one level twice, or one level and a blank.
    if (wells == 2)
        return pick<SeriesShape>(rng, {{2, 1, false}, {1, 2, false}, {1, 1, true}});
    // Series of a single well are made on purpose here, since the free draw below starts at two
    // levels and would never give one.
    if (rng.bounded(100) < 15)
        return {1, 1, false};
    // Gives 2 to 8 levels, mostly without replicates, else 2 or 3 of each, so the largest series
    // has (8 + 1) * 3 = 27 wells. The braces also fix the order in which the three values are
    // drawn, which a plain function call would not.
    return {2 + rng.bounded(7), rng.bounded(100) < 60 ? 1 : 2 + rng.bounded(2), rng.bounded(100) < 30};
}

// The levels, highest first: linear down to a step above 0, or by a factor.
QList<double> randomLevels(QRandomGenerator &rng, int levels)
{
    // The unit is left open: 0.01 to 1000 of whatever concentration unit the series has drawn.
    const double top = logUniform(rng, -2, 3);
    const bool exponential = rng.bounded(2) == 0;
    // The fourth choice is drawn from the generator even when another one is picked, and the
    // factor even when the levels turn out linear, so the number of draws does not depend on the
    // outcome.
    const double factor = pick<double>(rng, {2, 3, 10, uniform(rng, 1.2, 10)});
    QList<double> values;
    // With a top of 100 and 4 levels the linear series is 100, 75, 50, 25 and the one by a factor
    // of 10 is 100, 10, 1, 0.1. As k stays below levels, the linear one never reaches 0; a blank
    // is added by the caller.
    for (int k = 0; k < levels; ++k)
        values.append(exponential ? top / std::pow(factor, k) : top * (levels - k) / levels);
    return values;
}

// The way back from Converter::toMicrolitres(): 50 ul become 0.05 for "ml" and 50000 for "nl". Any
// other unit is taken as microlitres.
double inVolumeUnit(double microlitres, const QString &unit)
{
    if (unit == QLatin1String("ml"))
        return microlitres / 1000;
    if (unit == QLatin1String("nl"))
        return microlitres * 1000;
    return microlitres;
}

// A series of so many wells (0: any number) with random units, volumes and
// stock, its rows filled as the plate table fills them, wells still unnamed.
// A gentle series has neither a stock too weak nor wells above capacity, so
// that a plate of a hundred of them is not refused for one.
QList<SeriesRow> randomSeries(QRandomGenerator &rng, const PipettingLimits &limits, int index, int wells,
                              bool gentle)
{
    // Mass and molar units are mixed on purpose: when the stock and the wells draw different
    // kinds, the conversion needs the molar mass set below.
    const QStringList concentrationUnits = {"ng/ul", "ug/ml", "mg/ml", "M", "mM", "uM", "nM"};
    // Holds what all wells of the series share and is copied for each well. describePlate() prints
    // these values from the first row alone, so they must not differ within a series.
    SeriesRow row;
    row.dilutionName = QStringLiteral("series%1").arg(index);
    row.sample = QStringLiteral("sample");
    row.buffer = QStringLiteral("PBS");
    row.volumeUnit = pick<QString>(rng, {"ul", "ul", "ul", "ml", "nl"});
    row.concentrationUnit = pick(rng, concentrationUnits);
    row.stockUnit = rng.bounded(2) == 0 ? row.concentrationUnit : pick(rng, concentrationUnits);
    // Runs from 50 to 50 * 4000 = 200000, spread evenly over the powers, so small molecules and
    // proteins both occur.
    row.molarMass = 50 * std::pow(4000.0, rng.generateDouble());

    const SeriesShape shape = randomShape(rng, wells);
    QList<double> levels = randomLevels(rng, shape.levels);
    // a stock too weak for the top level, one so strong it must be pre-diluted, or one in between
    const int strength = gentle ? 4 + rng.bounded(96) : rng.bounded(100);
    // How many times stronger than the top level the stock is: 0.5 to 1.2 when weak, 1000 to 10
    // million when it must be pre-diluted, else about 1.6 to 316.
    const double ratio = strength < 4 ? uniform(rng, 0.5, 1.2) : strength < 35 ? logUniform(rng, 3, 7)
                                                                                 : logUniform(rng, 0.2, 2.5);
    // The stock follows from the highest level, which randomLevels() puts first. With a ratio of
    // 100 and a top of 5 mM it is 500 mM, then written in the stock's own unit.
    row.stockConcentration = Converter::convert(levels.first() * ratio, row.concentrationUnit, row.stockUnit,
                                                row.molarMass);
    // Added as one more level, so the blank gets as many replicates as the others.
    if (shape.blank)
        levels.append(0.0);

    const double capacity = limits.wellCapacity;
    // Two in a hundred series that are not gentle start 10% above what a well holds, to give the
    // checks something to refuse; the others fill 10% to 90% of it.
    const double baseVolume = !gentle && rng.bounded(100) < 2 ? capacity * 1.1 : capacity * uniform(rng, 0.1, 0.9);
    // Varied volumes are scaled down from the base by up to half, never up, so they cannot push a
    // series above the capacity by themselves.
    const bool volumesVary = rng.bounded(100) < 20;
    QList<SeriesRow> rows;
    for (double level : qAsConst(levels)) {
        for (int r = 0; r < shape.replicates; ++r) {
            SeriesRow well = row;
            const double microlitres = volumesVary ? baseVolume * uniform(rng, 0.5, 1) : baseVolume;
            well.wellVolume = inVolumeUnit(microlitres, row.volumeUnit);
            well.concentration = level;
            // The share of stock times the well, in the row's own volume unit: a level of 5 from a
            // stock of 50 in a well of 200 takes 20 of stock and leaves 180 for buffer. The share
            // of a level stronger than the stock is above 1, which makes the buffer volume
            // negative.
            well.stockVolume = Converter::convert(level, row.concentrationUnit, row.stockUnit, row.molarMass)
                               / row.stockConcentration * well.wellVolume;
            well.bufferVolume = well.wellVolume - well.stockVolume;
            rows.append(well);
        }
    }
    // Puts some series on the plate out of the order of their concentrations, so the planner
    // cannot count on sorted rows. How std::shuffle uses the generator is left to the standard
    // library, so a seed remakes the same plate only with the same library.
    if (rng.bounded(100) < 30)
        std::shuffle(rows.begin(), rows.end(), rng);
    return rows;
}

// Most series of a plate with vehicles keep one: in a stock of 100% or
// less, at a share of the wells from what the stock alone brings to the top
// well up to a few times that, now and then out of reach. Any series may
// have up to three controls after its wells, at the wells' share, or plain
// blanks without a vehicle.
void addVehicle(QRandomGenerator &rng, QList<SeriesRow> *rows)
{
    if (rng.bounded(100) < 70) {
        double top = 0;
        // Finds the largest share of stock in a well, which is the well that gets the most vehicle
        // from the stock. Both volumes are in the same unit, so the unit cancels.
        for (const SeriesRow &row : qAsConst(*rows))
            top = std::max(top, row.stockVolume / row.wellVolume);
        const double inStock = pick<double>(rng, {100, 100, 50, uniform(rng, 10, 100)});
        // If the top well is one tenth stock and the stock holds 50% vehicle, the stock alone
        // brings 5%. The floor of 0.01 keeps the share above 0 for stocks so strong that they
        // bring next to nothing.
        const double fromStock = std::max(top * inStock, 0.01);
        // Nine times in ten the wells ask for 1 to 4 times what the stock brings, so 5% gives 5%
        // to 20%, and buffer with vehicle can make up the difference. The tenth is drawn without
        // regard to the stock and may lie below what the stock brings.
        const double inWells = rng.bounded(100) < 10 ? uniform(rng, 0.1, 2) : fromStock * uniform(rng, 1, 4);
        const QString vehicle = pick<QString>(rng, {"DMSO", "DMSO", "ethanol"});
        for (SeriesRow &row : *rows) {
            row.vehicle = vehicle;
            row.vehicleInStock = inStock;
            row.vehicleInWells = inWells;
        }
    }
    // Copied only after the loop above, so a control carries the vehicle of its series when there
    // is one. It also takes the volume and units of the first row, which is any level when the
    // rows were shuffled.
    SeriesRow control = rows->first();
    control.concentration = 0.0;
    control.stockVolume = 0;
    control.bufferVolume = control.wellVolume;
    control.role = WellRole::Control;
    // Gives 0 to 3 controls, all alike. They come after the other rows but still have no wells of
    // their own; randomPlate() names them with the rest.
    for (int k = rng.bounded(4); k > 0; --k)
        rows->append(control);
}

// Series after series in runs of wells with small gaps, until the plate is full.
RandomPlate randomPlate(quint32 seed, int wellCount, bool manySeries, bool vehicles)
{
    // One generator feeds the whole plate, so the order of the draws is part of the plate: one
    // draw more or less anywhere changes all that follows, and with it the counts that the floors
    // of the tests are based on.
    QRandomGenerator rng(seed);
    RandomPlate plate;
    plate.seed = seed;
    plate.format = PlateFormat::ofWellCount(wellCount);
    // A plate of many series is also a gentle one: with a hundred series, a single one that cannot
    // be made would refuse the plate.
    plate.limits = randomLimits(rng, plate.format, manySeries);
    const QStringList names = plate.format.wellNames();
    // Gives 100 to 130 series or 1 to 12. The large number fits on 1536 wells: even with 2 wells,
    // 3 controls and a gap of 1 for each, 130 series take 780 wells.
    const int seriesWanted = manySeries ? 100 + rng.bounded(31) : 1 + rng.bounded(12);
    // The index of the next free well in the order of wellNames(). The plate may start with up to
    // 3 empty wells.
    int next = rng.bounded(4);
    for (int s = 0; s < seriesWanted && next < names.size(); ++s) {
        QList<SeriesRow> rows = randomSeries(rng, plate.limits, s, manySeries ? 1 + rng.bounded(2) : 0, manySeries);
        if (vehicles)
            addVehicle(rng, &rows);
        // Cuts the last series at the end of the plate, controls first as they stand last. At
        // least one row is left, because the loop runs only while a well is free. It has to follow
        // addVehicle(), which adds rows.
        rows = rows.mid(0, names.size() - next);
        for (SeriesRow &row : rows)
            row.well = names.at(next++);
        plate.series.append(rows);
        // Leaves a gap of 0 to 2 wells, or 0 to 1 on a plate of many series. With a gap of 0 two
        // series touch, so only their rows can tell them apart.
        next += manySeries ? rng.bounded(2) : rng.bounded(3);
    }
    return plate;
}

// Tells a maintainer enough to see the plate at a glance. The numbers are rounded to ten digits or
// fewer, so use the seed, not this text, to make the same plate again.
QString describePlate(const RandomPlate &plate)
{
    const PipettingLimits &l = plate.limits;
    QString text = QStringLiteral("plate of seed %1: %2 wells; minimum %3 ul, well %4 ul, tube %5 ul, "
                                  "dead %6 ul, %7 mix cycles\n")
                           .arg(plate.seed)
                           .arg(plate.format.wellCount())
                           .arg(l.minimumVolume)
                           .arg(l.wellCapacity)
                           .arg(l.tubeCapacity)
                           .arg(l.deadVolume)
                           .arg(l.mixCycles);
    for (const QList<SeriesRow> &rows : plate.series) {
        const SeriesRow &first = rows.first();
        text += QStringLiteral("  %1: stock %2 %3, molar mass %4, wells (%5, %6):")
                        .arg(first.dilutionName)
                        .arg(first.stockConcentration, 0, 'g', 10)
                        .arg(first.stockUnit)
                        .arg(first.molarMass, 0, 'g', 10)
                        .arg(first.concentrationUnit, first.volumeUnit);
        if (!first.vehicle.isEmpty()) {
            text += QStringLiteral(" %1 %2% in stock, %3% in wells,")
                            .arg(first.vehicle)
                            .arg(first.vehicleInStock, 0, 'g', 10)
                            .arg(first.vehicleInWells, 0, 'g', 10);
        }
        for (const SeriesRow &row : rows) {
            text += QStringLiteral(" %1 %2@%3%4").arg(row.well).arg(row.concentration.toDouble(), 0, 'g', 10)
                            .arg(row.wellVolume, 0, 'g', 10)
                            .arg(row.isControl() ? QStringLiteral(" control") : QString());
        }
        text += QLatin1Char('\n');
    }
    return text;
}

// What the wells of one series must end with, from its rows alone.
void addTargets(const QList<SeriesRow> &rows, const Place &stock, QHash<Place, WellTarget> *targets)
{
    for (const SeriesRow &row : rows) {
        // The part of the well that must be stock, with the concentration first brought to the
        // stock's unit: 1 mM from a stock of 50 mM is 0.02. It is taken from the concentrations
        // and not from the row's stock volume; a blank or a control comes out at 0.
        const double share = Converter::convert(row.concentration.toDouble(), row.concentrationUnit, row.stockUnit,
                                                row.molarMass)
                             / row.stockConcentration;
        // The rows hold per cent and the targets hold fractions, so 0.5% becomes 0.005. Without a
        // vehicle both shares are 0, whatever number the row still carries.
        const bool vehicle = !row.vehicle.isEmpty();
        targets->insert(BenchPlaces::well(row.well),
                        {stock, share, Converter::toMicrolitres(row.wellVolume, row.volumeUnit),
                         vehicle ? row.vehicleInWells / 100 : 0, vehicle ? row.vehicleInStock / 100 : 0});
    }
}

// Stock s stands at place s of the stock racks, and the shape of the rack decides which well that
// is and when the next rack begins. Call this only once the plate has its final labware, or the
// targets name other stock places than the outputs do.
QHash<Place, WellTarget> plateTargets(const RandomPlate &plate)
{
    QHash<Place, WellTarget> targets;
    const RackShape stocks = plate.limits.labware.shapeOf(BenchPlaces::Role::Stock);
    for (int s = 0; s < plate.series.size(); ++s)
        addTargets(plate.series.at(s), BenchPlaces::stock(s, stocks), &targets);
    return targets;
}

// Shows at most 8 faults, as one early mistake can spoil many wells after it: 11 faults give 8
// lines and "and 3 more".
QString describeFaults(const QVector<ExecutionFault> &faults, const LiquidOperations &operations)
{
    QStringList lines;
    for (const ExecutionFault &fault : faults.mid(0, 8)) {
        // A fault may belong to no operation, such as a well found wrong once all is done; its
        // index then lies outside the list and must not be looked up.
        const QString at = fault.operation >= 0 && fault.operation < operations.size()
                                   ? OutputReader::describe(operations.at(fault.operation))
                                   : QStringLiteral("the end");
        // The four texts go into one call of arg(), which puts them in together. Chained calls
        // would search the texts already put in for place markers, and a text with a per cent sign
        // and a digit would be altered.
        lines.append(QStringLiteral("    at %1 (%2), %3:%4: %5")
                             .arg(fault.operation)
                             .arg(at, fault.place.rack, fault.place.well, fault.text));
    }
    if (faults.size() > 8)
        lines.append(QStringLiteral("    and %1 more").arg(faults.size() - 8));
    return lines.join(QLatin1Char('\n'));
}

// What is told of the plates: how many there were and how many were
// accepted, in all and for each feature; and what went wrong.
struct Tally
{
    QMap<QString, QPair<int, int>> plates; // feature -> (plates, accepted)
    QStringList failures;

    // Counts the plate once under each of its features, so the numbers of the features overlap and
    // do not add up to "all". A feature met for the first time starts at 0 and 0.
    void count(const QStringList &features, bool accepted)
    {
        for (const QString &feature : features) {
            plates[feature].first += 1;
            plates[feature].second += accepted ? 1 : 0;
        }
    }
    // Gives 0 for a feature that no plate had, so a floor whose name is spelled differently from
    // featuresOf() fails instead of being passed over.
    int accepted(const QString &feature) const { return plates.value(feature).second; }
};

// The names given here are looked up as text by the floors of acceptedPlatesExecuteAsPrinted(),
// and "vehicle" by runPlate() too, so change them together.
QStringList featuresOf(const RandomPlate &plate, const QList<SeriesPlan> &plans)
{
    QStringList features{QStringLiteral("all")};
    const QList<SeriesRow> rows = plate.rows();
    // Controls have a concentration of 0 as well, so a plate with controls counts among the blanks
    // too.
    if (std::any_of(rows.cbegin(), rows.cend(), [](const SeriesRow &r) { return r.concentration.toDouble() == 0; }))
        features.append(QStringLiteral("blanks"));
    if (std::any_of(plans.cbegin(), plans.cend(), [](const SeriesPlan &p) { return !p.plan.preDilutions.isEmpty(); }))
        features.append(QStringLiteral("pre-dilution"));
    if (plate.limits.deadVolume > 0)
        features.append(QStringLiteral("dead volume"));
    // True for a plan with at least one step that throws liquid away; any_of over the plans then
    // asks it of each series.
    const auto discards = [](const SeriesPlan &p) {
        const auto discarded = [](const PlanStep &step) { return step.discarded > 0; };
        return std::any_of(p.plan.steps.cbegin(), p.plan.steps.cend(), discarded);
    };
    if (std::any_of(plans.cbegin(), plans.cend(), discards))
        features.append(QStringLiteral("discard to waste"));
    // Looks at the plate and not at the plans, so it also counts a series that the end of the
    // plate has cut down to one well.
    const auto oneWell = [](const QList<SeriesRow> &series) { return series.size() == 1; };
    if (std::any_of(plate.series.cbegin(), plate.series.cend(), oneWell))
        features.append(QStringLiteral("one-well series"));
    // A default rack ends at position 96, so the 97th stock is the first that needs a second rack.
    // Of the plates made here only those of many series get that far; the others have at most 12.
    if (plate.series.size() > 96)
        features.append(QStringLiteral("over 96 series"));
    if (std::any_of(rows.cbegin(), rows.cend(), [](const SeriesRow &r) { return !r.vehicle.isEmpty(); }))
        features.append(QStringLiteral("vehicle"));
    if (std::any_of(rows.cbegin(), rows.cend(), [](const SeriesRow &r) { return r.isControl(); }))
        features.append(QStringLiteral("controls"));
    return features;
}

// Reads one output and carries it out; an empty text when it executes as it should.
using Reader = std::function<bool(LiquidOperations *, QString *)>;

// Returns an empty text when all is well, so callers can collect the results without asking and
// drop the empty ones at the end. The limits must be those the output was written for, because the
// simulated bench is run with them. An output that cannot be read is a failure too, told with the
// reader's own message.
QString executionFailure(const QString &output, const Reader &read, const QHash<Place, WellTarget> &targets,
                         const PipettingLimits &limits)
{
    LiquidOperations operations;
    QString error;
    if (!read(&operations, &error))
        return QStringLiteral("  %1 cannot be read: %2").arg(output, error);
    const QVector<ExecutionFault> faults = executeOperations(operations, targets, limits);
    if (faults.isEmpty())
        return QString();
    return QStringLiteral("  %1 (%2 operations) does not execute:\n%3")
            .arg(output)
            .arg(operations.size())
            .arg(describeFaults(faults, operations));
}

// The serial or direct transfer list and worklist of a plate, each when the
// program would write it. Serial files of an accepted plate must be written.
QStringList transferFailures(const RandomPlate &plate, const QList<SeriesPlan> &plans, TransferMethod method,
                             const QHash<Place, WellTarget> &targets)
{
    const QString name = method == TransferMethod::Serial ? QStringLiteral("serial") : QStringLiteral("direct");
    // The same findings mean two things. For the direct method a finding means the program would
    // write no files, so there is nothing to test and no failure. For the serial method it is a
    // failure, since the plate was accepted before this is called.
    const QList<Finding> findings = transferFindings(plans, method, plate.limits);
    if (!findings.isEmpty()) {
        if (method == TransferMethod::Direct)
            return {};
        return {QStringLiteral("  %1 files refused: %2").arg(name, findings.first().text())};
    }
    // Worked out once and shared by the transfer list and both worklists, so a difference between
    // their results comes from the writing or reading of a format and not from the plan.
    const LiquidOperations steps = transfers(plans, method);
    QStringList failures;
    const Reader readList = [&](LiquidOperations *operations, QString *error) {
        return OutputReader::readTransferList(transferListCsv(steps), plate.format, operations, error);
    };
    failures.append(executionFailure(name + " transfer list", readList, targets, plate.limits));
    // The worklist as it always was, and on a named bench that keeps a tip
    // for each source liquid.
    for (const PipettingLimits &bench : {plate.limits, namedBench(plate.limits)}) {
        // The tip policy goes into the name of the output, so a failure tells which of the two
        // benches it came from.
        const QString output = name + " worklist, " + BenchLabware::policyName(bench.labware.tipPolicy);
        const Reader read = [&](LiquidOperations *operations, QString *error) {
            return OutputReader::readWorklist(worklistGwl(steps, plate.format, bench), plate.format, bench,
                                              operations, error);
        };
        // Writer, reader and simulation all get this same bench. Reading a worklist with other
        // limits would fail on its labels or its number of mix cycles.
        failures.append(executionFailure(output, read, targets, bench));
    }
    // Leaves the real failures only; without this the caller would take each output that went well
    // for a failed one.
    failures.removeAll(QString());
    return failures;
}

// Every output of an accepted plate, each carried out as printed.
QStringList plateFailures(const RandomPlate &plate, const QList<SeriesPlan> &plans)
{
    QStringList failures;
    // Plan s is held against series s of the plate, which is sound only because runPlate() has
    // turned away plates where the two numbers differ.
    for (int s = 0; s < plans.size(); ++s) {
        const SeriesPlan &plan = plans.at(s);
        const QString text = procedureText(plan.series.inputs, plan.plan);
        QHash<Place, WellTarget> targets;
        // A procedure is printed for one series alone and knows one stock, which the reader places
        // first. So each one is checked against targets of its own, with stock 0, and not against
        // those of the whole plate.
        addTargets(plate.series.at(s), BenchPlaces::stock(0), &targets);
        const Reader read = [&](LiquidOperations *operations, QString *error) {
            return OutputReader::readProcedure(text, plate.format, operations, error);
        };
        const QString failure = executionFailure(QStringLiteral("procedure of %1").arg(plan.series.dilutionName()),
                                                 read, targets, plate.limits);
        // Adds the printed procedure to the failure, so that the reported operations can be
        // compared with the sentences they were read from.
        if (!failure.isEmpty())
            failures.append(failure + QStringLiteral("\n  as printed:\n") + text);
    }
    const QHash<Place, WellTarget> targets = plateTargets(plate);
    failures += transferFailures(plate, plans, TransferMethod::Serial, targets);
    failures += transferFailures(plate, plans, TransferMethod::Direct, targets);
    return failures;
}

// Plans the plate, counts it, and has the outputs carried out if it was accepted. A refused plate
// is counted and left at that: a refusal is no failure here, and only the floors of the test
// notice when there are too many.
void runPlate(const RandomPlate &plate, Tally *tally)
{
    const QList<SeriesPlan> plans = planSeries(findSeries(plate.rows()), plate.limits);
    // When two neighbouring series were taken for one, or one was split, plans and series no
    // longer match by index, and every later check would compare the wrong ones. The plate is
    // reported and not counted.
    if (plans.size() != plate.series.size()) {
        tally->failures.append(describePlate(plate) + QStringLiteral("  %1 series found, %2 made")
                                                              .arg(plans.size())
                                                              .arg(plate.series.size()));
        return;
    }
    // A plate is accepted only when no series was refused while planning and the checks on all
    // plans together find nothing.
    const bool accepted = planRefusals(plans).isEmpty() && checkPlans(plans, plate.limits).isEmpty();
    QStringList features = featuresOf(plate, plans);
    // Asked of accepted plates only, so for the two features about direct files the number of
    // plates equals the number accepted.
    if (accepted && transferFindings(plans, TransferMethod::Direct, plate.limits).isEmpty()) {
        features.append(QStringLiteral("direct files written"));
        if (features.contains(QStringLiteral("vehicle")))
            features.append(QStringLiteral("direct files with a vehicle"));
    }
    tally->count(features, accepted);
    if (!accepted)
        return;
    const QStringList failures = plateFailures(plate, plans);
    if (!failures.isEmpty())
        tally->failures.append(describePlate(plate) + failures.join(QLatin1Char('\n')));
}

} // namespace

void RandomPlansTest::initTestCase()
{
    // The object is gone when this function ends, so only an effect of its construction can
    // outlast it. The functions of this test call Converter without an object.
    Converter converter;
}

void RandomPlansTest::readsTransferList_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("wells");
    QTest::addColumn<Operations>("operations");
    // Empty for a text that must be read; otherwise a piece of the message with which the reader
    // must refuse it. The operations of a refused row are left empty, as they are not compared.
    QTest::addColumn<QString>("refusal");

    const QByteArray header = "Source Plate Name,Source Well,Destination Plate Name,Destination Well,"
                              "Transfer Volume\r\n";
    // Shows that the exported H12 and P24 are read back in the plate's own spelling, H_12 and
    // P_24, while A1 is the same in both. A line from a place to itself is a mix, not a transfer,
    // even with a volume of 0.
    QTest::newRow("transfers and a mix, wells as exported")
            << header + "Stock2,H12,Mix2,A1,12.5\r\nBuffer,A1,Mix2,A1,87.5\r\nMix2,A1,Mix2,A1,0\r\n"
                        "Mix2,A1,Plate,P24,50\r\nMix2,A1,Waste,A1,0.25\r\n"
            << 384
            << Operations{"Transfer Stock2:H_12 -> Mix2:A1 12.5", "Transfer Buffer:A1 -> Mix2:A1 87.5",
                          "Mix Mix2:A1 0", "Transfer Mix2:A1 -> Plate:P_24 50", "Transfer Mix2:A1 -> Waste:A1 0.25"}
            << QString();
    QTest::newRow("a vehicle into a diluent of the second rack")
            << header + "Vehicle,A1,Diluent,B1,1\r\nBuffer,A1,Diluent2,A1,199\r\nDiluent,B1,Plate,A2,50\r\n" << 96
            << Operations{"Transfer Vehicle:A1 -> Diluent:B1 1", "Transfer Buffer:A1 -> Diluent2:A1 199",
                          "Transfer Diluent:B1 -> Plate:A2 50"}
            << QString();
    // A file without transfers is valid and gives no operations; only the header is required.
    QTest::newRow("a header alone") << header << 96 << Operations() << QString();
    QTest::newRow("another header") << QByteArray("Source,Well,Destination,Well,Volume\r\n") << 96 << Operations()
                                    << "not the header";
    // The spelling with an underscore is the plate's own and must not appear in an exported file,
    // so the reader refuses it instead of being lenient.
    QTest::newRow("a well as the plate spells it") << header + "Mix,A1,Plate,A_10,50\r\n" << 96 << Operations()
                                                   << "A_10";
    // Q is the 17th letter, and a plate of 384 wells has the 16 rows A to P.
    QTest::newRow("a well off the plate") << header + "Mix,A1,Plate,Q1,50\r\n" << 384 << Operations() << "Q1";
    // I1 exists on a plate of 1536 wells but not on a rack of 8 rows. The large plate is chosen to
    // show that a rack is measured by its own shape and not by the plate's.
    QTest::newRow("a place off a rack") << header + "Stock,I1,Mix,A1,5\r\n" << 1536 << Operations() << "I1";
    QTest::newRow("an unknown rack") << header + "Shelf,A1,Mix,A1,5\r\n" << 96 << Operations() << "Shelf";
    QTest::newRow("a volume that is no number") << header + "Stock,A1,Mix,A1,5ul\r\n" << 96 << Operations() << "5ul";
    QTest::newRow("a line without CRLF") << header + "Stock,A1,Mix,A1,5\n" << 96 << Operations() << "CRLF";
    QTest::newRow("a short line") << header + "Stock,A1,Mix,A1\r\n" << 96 << Operations() << "no transfer";
}

void RandomPlansTest::readsTransferList()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, wells);
    QFETCH(Operations, operations);
    QFETCH(QString, refusal);

    LiquidOperations read;
    QString error;
    const bool ok = OutputReader::readTransferList(csv, PlateFormat::ofWellCount(wells), &read, &error);
    // Fails both ways: when a good text is refused and when a bad one is read. QCOMPARE leaves the
    // function on a mismatch, so the branches below can rely on the outcome.
    QCOMPARE(ok, refusal.isEmpty());
    if (ok)
        QCOMPARE(described(read), operations);
    else
        QVERIFY2(error.contains(refusal), qPrintable(error));
}

void RandomPlansTest::readsWorklist_data()
{
    QTest::addColumn<QByteArray>("gwl");
    QTest::addColumn<int>("wells");
    QTest::addColumn<int>("mixCycles");
    QTest::addColumn<bool>("named"); // read on namedBench(), else on the bench's defaults
    QTest::addColumn<Operations>("operations");
    QTest::addColumn<QString>("refusal");

    // position 17 of a rack is A3 (8 rows), of a 384-well plate A2 (16 rows)
    const QByteArray transfer = "A;Stock;;;17;;12.50;;;;\r\nD;Plate;;;17;;12.50;;;;\r\nW;\r\n";
    // One mix cycle draws from a place and returns the same volume to it. Position 96 is the last
    // of 12 columns of 8, so H_12. The wash is left out, so that rows can put several cycles in a
    // line and close them with one "W;".
    const QByteArray mix = "A;Mix;;;96;;40.00;;;;\r\nD;Mix;;;96;;40.00;;;;\r\n";
    QTest::newRow("a transfer and a mix of two cycles")
            << transfer + mix + mix + "W;\r\n" << 384 << 2 << false
            << Operations{"Transfer Stock:A3 -> Plate:A2 12.5", "Mix Mix:H_12 40"} << QString();
    // A plate of 1536 wells has 32 rows and 48 columns, so its last position lies in row AF, the
    // 32nd.
    QTest::newRow("the last well of a 1536-well plate")
            << QByteArray("A;Mix3;;;1;;1.00;;;;\r\nD;Plate;;;1536;;1.00;;;;\r\nW;\r\n") << 1536 << 3 << false
            << Operations{"Transfer Mix3:A1 -> Plate:AF_48 1"} << QString();
    QTest::newRow("the vehicle and a diluent of the second rack")
            << QByteArray("A;Vehicle;;;1;;1.00;;;;\r\nD;Diluent2;;;2;;1.00;;;;\r\nW;\r\n") << 96 << 3 << false
            << Operations{"Transfer Vehicle:A1 -> Diluent2:B1 1"} << QString();
    QTest::newRow("a diluent rack numbered from 0")
            << QByteArray("A;Vehicle;;;1;;1.00;;;;\r\nD;Diluent0;;;2;;1.00;;;;\r\nW;\r\n") << 96 << 3 << false
            << Operations() << "'Diluent0' is no rack";
    // With a single cycle a mix is just one pair of lines, and is told from a transfer only by its
    // source and destination being the same place.
    QTest::newRow("one cycle mixes too") << mix + "W;\r\n" << 96 << 1 << false << Operations{"Mix Mix:H_12 40"}
                                         << QString();
    QTest::newRow("a mix of too few cycles") << mix + "W;\r\n" << 96 << 3 << false << Operations()
                                             << "1 cycles, not 3";
    QTest::newRow("position 0") << QByteArray("A;Stock;;;0;;5.00;;;;\r\nD;Mix;;;1;;5.00;;;;\r\nW;\r\n") << 96 << 3
                                << false << Operations() << "no position";
    QTest::newRow("a negative position")
            << QByteArray("A;Stock;;;-1;;5.00;;;;\r\nD;Mix;;;1;;5.00;;;;\r\nW;\r\n") << 96 << 3 << false
            << Operations() << "no position";
    // Position 97 would be fine on the plate of 1536 wells but is one past the end of a rack,
    // which shows that the two are checked apart.
    QTest::newRow("a position off a rack")
            << QByteArray("A;Stock;;;97;;5.00;;;;\r\nD;Mix;;;1;;5.00;;;;\r\nW;\r\n") << 1536 << 3 << false
            << Operations() << "no position";
    QTest::newRow("a position off the plate")
            << QByteArray("A;Mix;;;1;;5.00;;;;\r\nD;Plate;;;385;;5.00;;;;\r\nW;\r\n") << 384 << 3 << false
            << Operations() << "no position";
    QTest::newRow("a dispense of another volume")
            << QByteArray("A;Stock;;;1;;5.00;;;;\r\nD;Mix;;;1;;5.01;;;;\r\nW;\r\n") << 96 << 3 << false
            << Operations() << "another volume";
    // Cuts off the last 4 bytes, which are the wash line "W;" with its CRLF.
    QTest::newRow("no wash at the end") << transfer.left(transfer.size() - 4) << 96 << 3 << false << Operations()
                                        << "without a wash";
    QTest::newRow("an unknown rack") << QByteArray("A;Shelf;;;1;;5.00;;;;\r\nD;Mix;;;1;;5.00;;;;\r\nW;\r\n") << 96
                                     << 3 << false << Operations() << "Shelf";
    // The load line names its place twice, as position 17 and as A3, and the reader holds the two
    // against each other. The next rows change one part each: a load of 12.40 ul does not cover
    // the 12.50 ul drawn, and A2 is not position 17.
    QTest::newRow("what to load, before the run")
            << "C;Load 12.50 ul into Stock position 17 (A3), the dead volume included\r\n" + transfer << 384 << 2
            << false << Operations{"Transfer Stock:A3 -> Plate:A2 12.5"} << QString();
    QTest::newRow("a source loaded with less than is drawn")
            << "C;Load 12.40 ul into Stock position 17 (A3), the dead volume included\r\n" + transfer << 384 << 2
            << false << Operations() << "loaded with 12.4 ul";
    QTest::newRow("a load named at the wrong position")
            << "C;Load 12.50 ul into Stock position 17 (A2), the dead volume included\r\n" + transfer << 384 << 2
            << false << Operations() << "loads no place";
    QTest::newRow("a field too many")
            << QByteArray("A;Stock;;;1;;5.00;;;;;\r\nD;Mix;;;1;;5.00;;;;\r\nW;\r\n") << 96 << 3 << false
            << Operations() << "no aspirate";

    // One tip for several transfers: from one source, into places that held nothing.
    const QByteArray replicates = "A;Mix;;;1;;50.00;;;;\r\nD;Plate;;;1;;50.00;;;;\r\n"
                                  "A;Mix;;;1;;50.00;;;;\r\nD;Plate;;;9;;50.00;;;;\r\nW;\r\n";
    // Without a wash between the two transfers the same tip is used for both. That is accepted
    // because both draw from Mix:A1 and neither well, position 1 (A1) and position 9 (A2), held
    // any liquid before.
    QTest::newRow("one tip into two empty wells")
            << replicates << 96 << 3 << false
            << Operations{"Transfer Mix:A1 -> Plate:A1 50", "Transfer Mix:A1 -> Plate:A2 50"} << QString();
    // Here the first transfer and its wash leave liquid in Plate:A1. The tip of the second touches
    // that liquid and then goes back into the source, which would carry it over, so the same lines
    // as above are now refused.
    QTest::newRow("one tip draws again after dispensing into liquid")
            << QByteArray("A;Stock;;;1;;5.00;;;;\r\nD;Plate;;;1;;5.00;;;;\r\nW;\r\n") + replicates << 96 << 3
            << false << Operations() << "dispensed into the liquid of Plate:A1 draws again from Mix:A1";
    QTest::newRow("one tip from two sources")
            << QByteArray("A;Stock;;;1;;5.00;;;;\r\nD;Plate;;;1;;5.00;;;;\r\n") + transfer << 96 << 3 << false
            << Operations() << "several sources";
    // The mix draws from Mix with the tip that has just drawn from Stock, so it counts as a second
    // source for that tip.
    QTest::newRow("one tip mixes after a transfer")
            << QByteArray("A;Stock;;;1;;5.00;;;;\r\nD;Mix;;;96;;5.00;;;;\r\n") + mix + "W;\r\n" << 96 << 1
            << false << Operations() << "several sources";
    // The bench's own labels are turned back into the names used inside: Samples2 is the second
    // stock rack, and Dilutions is the rack called Mix.
    QTest::newRow("labels, types and a liquid class of the bench")
            << QByteArray("A;Samples2;;Tube rack 2 ml;1;;5.00;Water free dispense;;;\r\n"
                          "D;Dilutions;;Tube rack 1.5 ml;1;;5.00;Water free dispense;;;\r\nW;\r\n"
                          "A;PBS;;Trough 100 ml;1;;5.00;Water free dispense;;;\r\n"
                          "D;Assay plate;;Flat bottom;1;;5.00;Water free dispense;;;\r\nW;\r\n")
            << 96 << 3 << true
            << Operations{"Transfer Stock2:A1 -> Mix:A1 5", "Transfer Buffer:A1 -> Plate:A1 5"} << QString();
    QTest::newRow("a liquid class the bench does not name")
            << QByteArray("A;Samples;;Tube rack 2 ml;1;;5.00;Water;;;\r\n"
                          "D;Dilutions;;Tube rack 1.5 ml;1;;5.00;Water;;;\r\nW;\r\n")
            << 96 << 3 << true << Operations() << "liquid class";
    // On a bench that has renamed its racks the default name is no longer known, so a worklist
    // written for another bench is not read by mistake.
    QTest::newRow("the default label on a named bench")
            << QByteArray("A;Stock;;Tube rack 2 ml;1;;5.00;Water free dispense;;;\r\n"
                          "D;Dilutions;;Tube rack 1.5 ml;1;;5.00;Water free dispense;;;\r\nW;\r\n")
            << 96 << 3 << true << Operations() << "'Stock' is no rack";
}

void RandomPlansTest::readsWorklist()
{
    QFETCH(QByteArray, gwl);
    QFETCH(int, wells);
    QFETCH(int, mixCycles);
    QFETCH(bool, named);
    QFETCH(Operations, operations);
    QFETCH(QString, refusal);

    PipettingLimits bench;
    // Set before namedBench(), which changes the labware only and so keeps the number of cycles.
    bench.mixCycles = mixCycles;
    if (named)
        bench = namedBench(bench);
    LiquidOperations read;
    QString error;
    const bool ok = OutputReader::readWorklist(gwl, PlateFormat::ofWellCount(wells), bench, &read, &error);
    QCOMPARE(ok, refusal.isEmpty());
    if (ok)
        QCOMPARE(described(read), operations);
    else
        QVERIFY2(error.contains(refusal), qPrintable(error));
}

void RandomPlansTest::readsProcedure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Operations>("operations");
    QTest::addColumn<QString>("refusal");

    // The uneven spacing, as in "Pipette100ul" or "need  50ul", is part of what the reader has to
    // cope with; do not tidy it. The row also covers a volume with an exponent, 1.875e-05, and two
    // pre-dilutions that take the places A1 and B1 one after the other.
    QTest::newRow("pre-diluted twice, a step with buffer and waste, a blank")
            << QString("Pre-dilute the stock 1:100: mix 2ul of stock solution with 198ul of buffer to get 10ng/ul.\n"
                       "Pre-dilute again 1:10: mix 20ul of the last pre-dilution with 180ul of buffer to get 1ng/ul.\n"
                       "Total stock consumption for this dilution is: 2000ng\n"
                       "You will need  50ul of the last pre-dilution.\n"
                       "Add 150ul of buffer to get to the total liquid volume of 200ul for all dilutions. \n"
                       "Now: \n"
                       "1.) Pipette100ul of liquid to well A_10. Add 1.875e-05ul of buffer to the remaining 100ul.\n"
                       "You now have 100.00001875ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
                       "Discard 0.5ul of it to waste: 99.5ul stay for the rest of the dilutions.\n"
                       "\n"
                       "2.) Pipette50ul of liquid to well A_11. \n"
                       "\n"
                       "3.)Pipette 50ul to well A_12\n"
                       "4.)Pipette 40ulof buffer to well B1")
            << Operations{"Transfer Stock:A1 -> Predilution:A1 2",
                          "Transfer Buffer:A1 -> Predilution:A1 198",
                          "Mix Predilution:A1 0",
                          "Transfer Predilution:A1 -> Predilution:B1 20",
                          "Transfer Buffer:A1 -> Predilution:B1 180",
                          "Mix Predilution:B1 0",
                          "Transfer Predilution:B1 -> Mix:A1 50",
                          "Transfer Buffer:A1 -> Mix:A1 150",
                          "Mix Mix:A1 0",
                          "Transfer Mix:A1 -> Plate:A_10 100",
                          "Transfer Buffer:A1 -> Mix:A1 1.875e-05",
                          "Mix Mix:A1 0",
                          "Transfer Mix:A1 -> Waste:A1 0.5",
                          "Transfer Mix:A1 -> Plate:A_11 50",
                          "Transfer Mix:A1 -> Plate:A_12 50",
                          "Transfer Buffer:A1 -> Plate:B1 40"}
            << QString();
    // The diluent for the mix has 0ul of DMSO, so it gives a buffer transfer and a mix but no
    // vehicle transfer. The one for the wells, 1 ul in 200 ul, is 0.5%. They go to Diluent:A1 and
    // Diluent:B1, and each later sentence must be read as drawing from the right one.
    QTest::newRow("a vehicle: its diluents made first, a blank from the wells' diluent")
            << QString("Prepare the diluent for the mix (0% DMSO): mix 0ul of DMSO with 90ul of buffer.\n"
                       "Prepare the diluent for the wells (0.5% DMSO): mix 1ul of DMSO with 199ul of buffer.\n"
                       "Pre-dilute the stock 1:10: mix 2ul of stock solution with 18ul of the diluent for the wells "
                       "to get 1mM.\n"
                       "Total stock consumption for this dilution is: 20nmol\n"
                       "You will need  10ul of the last pre-dilution.\n"
                       "Add 90ul of the diluent for the mix to get to the total liquid volume of 100ul for all "
                       "dilutions. \n"
                       "Now: \n"
                       "1.) Pipette50ul of liquid to well A1. Add 50ul of the diluent for the wells to the remaining "
                       "50ul.\n"
                       "You now have 100ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
                       "\n"
                       "2.) Pipette50ul of liquid to well A2. \n"
                       "\n"
                       "3.)Pipette 50ulof the diluent for the wells to well A3")
            << Operations{"Transfer Buffer:A1 -> Diluent:A1 90",
                          "Mix Diluent:A1 0",
                          "Transfer Vehicle:A1 -> Diluent:B1 1",
                          "Transfer Buffer:A1 -> Diluent:B1 199",
                          "Mix Diluent:B1 0",
                          "Transfer Stock:A1 -> Predilution:A1 2",
                          "Transfer Diluent:B1 -> Predilution:A1 18",
                          "Mix Predilution:A1 0",
                          "Transfer Predilution:A1 -> Mix:A1 10",
                          "Transfer Diluent:A1 -> Mix:A1 90",
                          "Mix Mix:A1 0",
                          "Transfer Mix:A1 -> Plate:A1 50",
                          "Transfer Diluent:B1 -> Mix:A1 50",
                          "Mix Mix:A1 0",
                          "Transfer Mix:A1 -> Plate:A2 50",
                          "Transfer Diluent:B1 -> Plate:A3 50"}
            << QString();
    // Each volume is read in its own unit and brought to microlitres: 0.02ml is 20 and 500nl is
    // 0.5. The last well takes what is left of the 100 ul, 99.5.
    QTest::newRow("millilitres and nanolitres in ul")
            << QString("You will need  0.02ml of stock solution.\n"
                       "Add 0.08ml of buffer to get to the total liquid volume of 0.1ml for all dilutions. \n"
                       "Now: \n"
                       "1.) Pipette500nl of liquid to well P_24. \n"
                       "2.)Pipette 0.0995ml to well A1")
            << Operations{"Transfer Stock:A1 -> Mix:A1 20", "Transfer Buffer:A1 -> Mix:A1 80", "Mix Mix:A1 0",
                          "Transfer Mix:A1 -> Plate:P_24 0.5", "Transfer Mix:A1 -> Plate:A1 99.5"}
            << QString();
    // The message must name the line, so that a change in the wording of a procedure can be found
    // at once. An unknown line is never skipped, since it might be a step of the work.
    QTest::newRow("a line of no known form")
            << QString("You will need  20ul of stock solution.\nStir gently for a minute.") << Operations()
            << "line 2";
    QTest::newRow("a volume without its unit") << QString("You will need  20 of stock solution.") << Operations()
                                               << "no line of a procedure";
    QTest::newRow("the last pre-dilution before any")
            << QString("You will need  20ul of the last pre-dilution.") << Operations() << "before any";
    // The numbers of the steps must follow each other without a gap, so a step lost in printing is
    // noticed even when the rest reads well.
    QTest::newRow("a step left out") << QString("1.) Pipette5ul of liquid to well A1. \n3.)Pipette 5ul to well A2")
                                     << Operations() << "step 3 follows step 1";
    QTest::newRow("a well off the plate") << QString("1.)Pipette 5ul to well Q1") << Operations() << "Q1";
    // Many number parsers take "nan" for a value, and a volume that is not a number would slip
    // through later comparisons.
    QTest::newRow("a volume that is no number")
            << QString("1.)Pipette nanul to well A1") << Operations() << "no line of a procedure";
}

void RandomPlansTest::readsProcedure()
{
    QFETCH(QString, text);
    QFETCH(Operations, operations);
    QFETCH(QString, refusal);

    LiquidOperations read;
    QString error;
    // All rows are read for 384 wells, which makes P_24 the last well and Q1 one that does not
    // exist.
    const bool ok = OutputReader::readProcedure(text, PlateFormat::ofWellCount(384), &read, &error);
    QCOMPARE(ok, refusal.isEmpty());
    if (ok)
        QCOMPARE(described(read), operations);
    else
        QVERIFY2(error.contains(refusal), qPrintable(error));
}

void RandomPlansTest::acceptedPlatesExecuteAsPrinted()
{
    // So many plates of a size; fewer of the large ones, whose plans and
    // files are the slowest to make.
    struct Batch
    {
        int wells;
        int plates;
        // Passed on to randomPlate(), where it sets the number of series and also makes the plate
        // gentle.
        bool manySeries;
        bool vehicles;
    };
    // 4390 plates in all. Only the two batches of many series can give plates with over 96 series,
    // so the floor for that feature rests on them.
    const QList<Batch> batches = {{96, 1600, false, false}, {384, 1200, false, false}, {1536, 500, false, false},
                                  {1536, 150, true, false},  {96, 600, false, true},    {384, 300, false, true},
                                  {1536, 40, true, true}};
    // Runs on through all batches, so no two plates share a seed. A change in the size of a batch
    // shifts the seeds of those after it, and the accepted numbers the floors are based on have to
    // be counted again.
    quint32 seed = 20240601;
    Tally tally;
    for (const Batch &batch : batches) {
        // The seed moves on for the plates left out as well, so a plate run under the sanitizers
        // is the same one as in a full run.
        for (int k = 0; k < batch.plates; ++k, ++seed) {
            if (k % plateStep == 0)
                runPlate(randomPlate(seed, batch.wells, batch.manySeries, batch.vehicles), &tally);
        }
    }

    // Printed before the checks, because QVERIFY2 leaves the function when it fails and the counts
    // are needed most then.
    for (auto it = tally.plates.cbegin(); it != tally.plates.cend(); ++it)
        qInfo("%s: %d plates, %d accepted", qPrintable(it.key()), it.value().first, it.value().second);
    // Three are enough to start from, as each may hold a whole plate and its procedures. noquote()
    // keeps the line breaks readable.
    for (const QString &failure : tally.failures.mid(0, 3))
        qWarning().noquote() << failure;
    QVERIFY2(tally.failures.isEmpty(),
             qPrintable(QStringLiteral("%1 accepted plates do not execute as printed").arg(tally.failures.size())));

    // Checks that refused nearly every plate would pass the above, so each
    // kind of plate must be accepted often enough: about half of what this
    // seed gives (all 2419, blanks 1825, pre-dilution 1948, a dead volume
    // 1214, a discard to waste 733, a one-well series 1258, over 96 series
    // 101, direct files written 148, a vehicle 215, controls 230, direct
    // files with a vehicle 15).
    const QList<QPair<QString, int>> floors = {
            {"all", 1200},           {"blanks", 900},           {"pre-dilution", 970},  {"dead volume", 600},
            {"discard to waste", 360}, {"one-well series", 620}, {"over 96 series", 50}, {"direct files written", 70},
            {"vehicle", 105},        {"controls", 115},         {"direct files with a vehicle", 7}};
    for (const auto &floor : floors) {
        const int accepted = tally.accepted(floor.first);
        // Whole-number division: under the sanitizers the smallest floor, 7, becomes 1 and not 0,
        // so each feature must still be accepted at least once.
        QVERIFY2(accepted >= floor.second / plateStep,
                 qPrintable(QStringLiteral("%1: only %2 plates accepted").arg(floor.first).arg(accepted)));
    }
    // The opposite of the floors: if every plate were accepted, the checks could have stopped
    // working without the rest noticing.
    QVERIFY2(tally.accepted("all") < tally.plates.value("all").first, "no plate is refused: the checks are not live");
}

void RandomPlansTest::acceptedPlatesExecuteOnRealBenches_data()
{
    QTest::addColumn<BenchLabware>("bench");
    QTest::addColumn<int>("floor"); // plates of each size accepted at the least

    // The plate is left out here, since the test sets it for each size. The left pipette takes 300
    // ul but its filter tips hold 200 ul, so the tip and not the pipette is the limit.
    BenchLabware tubes24;
    tubes24.stockType = QStringLiteral("opentrons_24_tuberack_nest_1.5ml_snapcap");
    tubes24.tubeType = QStringLiteral("opentrons_24_tuberack_eppendorf_2ml_safelock_snapcap");
    tubes24.diluentType = QStringLiteral("opentrons_24_tuberack_nest_2ml_snapcap");
    tubes24.vehicleType = QStringLiteral("opentrons_15_tuberack_falcon_15ml_conical");
    tubes24.bufferType = QStringLiteral("nest_12_reservoir_15ml");
    tubes24.pipette = QStringLiteral("p20_single_gen2");
    tubes24.tipRackType = QStringLiteral("opentrons_96_tiprack_20ul");
    tubes24.leftPipette = QStringLiteral("p300_single_gen2");
    tubes24.leftTipRackType = QStringLiteral("opentrons_96_filtertiprack_200ul");
    QTest::newRow("24-tube racks, a 20 ul and a 300 ul pipette") << tubes24 << 20;

    // Tubes are wells of a deep-well plate here, and buffer and vehicle come from reservoirs with
    // a single well, so these places are laid out quite differently from racks of tubes.
    BenchLabware deepWell;
    deepWell.stockType = QStringLiteral("opentrons_24_aluminumblock_nest_2ml_snapcap");
    deepWell.tubeType = QStringLiteral("nest_96_wellplate_2ml_deep");
    deepWell.diluentType = QStringLiteral("usascientific_96_wellplate_2.4ml_deep");
    deepWell.vehicleType = QStringLiteral("nest_1_reservoir_195ml");
    deepWell.bufferType = QStringLiteral("nest_1_reservoir_195ml");
    deepWell.pipette = QStringLiteral("p20_single_gen2");
    deepWell.tipRackType = QStringLiteral("opentrons_96_filtertiprack_20ul");
    deepWell.leftPipette = QStringLiteral("p300_single_gen2");
    deepWell.leftTipRackType = QStringLiteral("opentrons_96_tiprack_300ul");
    deepWell.tipVolume = QStringLiteral("1000");
    deepWell.tipPolicy = BenchLabware::TipPolicy::OneTipPerSourceLiquid;
    QTest::newRow("a deep-well plate for tubes, 1 ml worklist tips, one tip per source") << deepWell << 20;

    // With 6 stocks to a rack and up to 12 series on a plate, the stocks may need two racks, so
    // plan, writer, reader and targets must agree on the rack's shape.
    BenchLabware smallTips;
    smallTips.pipette = QStringLiteral("p20_single_gen2");
    smallTips.tipRackType = QStringLiteral("opentrons_96_tiprack_20ul");
    smallTips.leftPipette = QStringLiteral("p300_single_gen2");
    smallTips.leftTipRackType = QStringLiteral("opentrons_96_tiprack_300ul");
    smallTips.tipVolume = QStringLiteral("50");
    smallTips.stockType = QStringLiteral("opentrons_6_tuberack_falcon_50ml_conical");
    smallTips.tubeType = QStringLiteral("opentrons_24_tuberack_eppendorf_1.5ml_safelock_snapcap");
    smallTips.diluentType = QStringLiteral("opentrons_15_tuberack_nest_15ml_conical");
    smallTips.vehicleType = QStringLiteral("usascientific_12_reservoir_22ml");
    smallTips.bufferType = QStringLiteral("axygen_1_reservoir_90ml");
    QTest::newRow("50 ul worklist tips, racks of 6 and 15 tubes") << smallTips << 20;
}

// Plates on benches of real labware: each plan made for the bench, and its
// worklist and robot protocol read back from their bytes and carried out on
// that bench's racks, with its tips and pipettes.
void RandomPlansTest::acceptedPlatesExecuteOnRealBenches()
{
    QFETCH(BenchLabware, bench);
    QFETCH(int, floor);

    QStringList failures;
    QHash<int, int> accepted;
    QHash<int, int> protocols;
    quint32 seed = 20261218;
    for (const int wells : {96, 384}) {
        for (int k = 0; k < 160; ++k, ++seed) {
            if (k % plateStep != 0)
                continue;
            // Every other plate that is run has vehicles. The step is divided out because under
            // the sanitizers k is a multiple of 4, and k % 2 would then be 0 for all of them. So a
            // seed can give another plate there than in a full run.
            RandomPlate plate = randomPlate(seed, wells, false, (k / plateStep) % 2 == 0);
            // The labware must be replaced before anything is planned: the plan, the targets and
            // both outputs all read it from the plate's limits.
            plate.limits.labware = bench;
            // No pipette of these benches draws less than 1 ul.
            plate.limits.minimumVolume = std::max(plate.limits.minimumVolume, 1.0);
            // The labware of the plate must have as many wells as its format, so it is chosen in
            // the loop over the sizes and not in the data rows.
            plate.limits.labware.plateType = wells == 96 ? QStringLiteral("corning_96_wellplate_360ul_flat")
                                                         : QStringLiteral("corning_384_wellplate_112ul_flat");
            const QList<SeriesPlan> plans = planSeries(findSeries(plate.rows()), plate.limits);
            if (!planRefusals(plans).isEmpty() || !checkPlans(plans, plate.limits).isEmpty())
                continue;
            ++accepted[wells];
            const QHash<Place, WellTarget> targets = plateTargets(plate);
            const LiquidOperations steps = transfers(plans, TransferMethod::Serial);
            QStringList plateFaults;
            const Reader worklist = [&](LiquidOperations *operations, QString *error) {
                return OutputReader::readWorklist(worklistGwl(steps, plate.format, plate.limits), plate.format,
                                                  plate.limits, operations, error);
            };
            plateFaults.append(executionFailure(QStringLiteral("worklist"), worklist, targets, plate.limits));
            // A protocol is refused only for more racks than the deck has slots.
            if (RobotProtocol::refusal(steps, plate.limits, plate.format, BenchNaming()).isEmpty()) {
                // A protocol that is refused is no failure, and the plate's worklist is still
                // tested. The count kept here makes sure that enough protocols are written all the
                // same.
                ++protocols[wells];
                const Reader protocol = [&](LiquidOperations *operations, QString *error) {
                    return OutputReader::readProtocol(RobotProtocol::python(steps, plate.limits, QString()),
                                                      plate.format, plate.limits, operations, error);
                };
                plateFaults.append(executionFailure(QStringLiteral("protocol"), protocol, targets, plate.limits));
            }
            plateFaults.removeAll(QString());
            if (!plateFaults.isEmpty())
                failures.append(describePlate(plate) + plateFaults.join(QLatin1Char('\n')));
        }
    }
    qInfo("accepted: %d of 96 wells, %d of 384; protocols: %d, %d", accepted.value(96), accepted.value(384),
          protocols.value(96), protocols.value(384));
    for (const QString &failure : failures.mid(0, 3))
        qWarning().noquote() << failure;
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 accepted plates do not execute").arg(failures.size())));
    // Holds the smaller of the two numbers of protocols to the floor. As a protocol is only
    // counted for an accepted plate, this covers the number of accepted plates too.
    QVERIFY2(std::min(protocols.value(96), protocols.value(384)) >= floor / plateStep,
             "too few plates accepted to prove anything");
}

void RandomPlansTest::acceptedPlatesFireAsPicklists_data()
{
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<int>("floor"); // picklists written with a vehicle, at the least
    QTest::newRow("2.5 nl droplets, 20 to 50 ul") << "Labcyte_384PP_StdV" << 70;
    QTest::newRow("25 nl droplets, 20 to 65 ul") << "384PP_AQ_BP" << 35;
    QTest::newRow("2.5 nl droplets, 1536 wells of 2 to 6 ul") << "Labcyte_1536COC_LoBase" << 70;
}

// Random plates as a droplet dispenser's picklists: each set of files read
// back from its bytes and run, source wells made and loaded as printed.
// A picklist the program would write (no finding) puts every well at its
// concentration and vehicle share; one it would refuse names every well
// that misses.
void RandomPlansTest::acceptedPlatesFireAsPicklists()
{
    QFETCH(QString, sourceType);
    QFETCH(int, floor);
    QStringList failures;
    QMap<QString, int> tally;
    quint32 seed = 20261219;
    for (const int wells : {96, 384, 1536}) {
        for (int k = 0; k < 400; ++k, ++seed) {
            if (k % plateStep != 0)
                continue;
            // Two of three plates that are run have vehicles, again with the step divided out so
            // that the sanitizers see the same mixture.
            RandomPlate plate = randomPlate(seed, wells, false, (k / plateStep) % 3 != 0);
            // Screening wells keep 0.5% or 1% of vehicle, more than what
            // a pipetted dilution needs, where the stock allows it.
            for (QList<SeriesRow> &rows : plate.series) {
                // Only raises the share: 0.2% becomes 0.5% or 1%, and 3% stays. Rows without a
                // vehicle get the number as well, but the targets below go by the vehicle's name
                // and give them 0. It must come before planning, so that plan and targets see the
                // same share.
                for (SeriesRow &row : rows)
                    row.vehicleInWells = std::max(row.vehicleInWells, k % 2 ? 0.5 : 1.0);
            }
            const QList<SeriesPlan> plans = planSeries(findSeries(plate.rows()), plate.limits);
            if (!planRefusals(plans).isEmpty() || !checkPlans(plans, plate.limits).isEmpty())
                continue;
            PipettingLimits bench = plate.limits;
            // Set on a copy: the series are planned for the plate's own bench, and only the
            // picklist is made with this kind of source plate.
            bench.labware.sourceType = sourceType;
            const PicklistSettings settings = picklistSettings(bench, plate.format);
            const Picklist picklist = planPicklist(plans, settings);
            // A refusal is about the picklist as a whole, so there is nothing to run. Findings, by
            // contrast, belong to single wells and leave a picklist that can still be run and
            // checked.
            if (!picklist.refusal.isEmpty()) {
                ++tally["refused"];
                continue;
            }
            QHash<QString, DropletStock> stocks;
            QHash<QString, DropletTarget> targets;
            for (const SeriesRow &row : plate.rows()) {
                const QString vehicle = row.vehicle;
                // Keyed by the name of the series, which the targets below refer to. Every row of
                // a series inserts the same values again, so it does not matter which comes last.
                stocks.insert(row.dilutionName, {vehicle, vehicle.isEmpty() ? 0 : row.vehicleInStock / 100});
                const double share = Converter::convert(row.concentration.toDouble(), row.concentrationUnit,
                                                        row.stockUnit, row.molarMass)
                                     / row.stockConcentration;
                // Keyed by the exported spelling of the well, the same one in which faults and
                // findings are compared below.
                targets.insert(exportWellName(row.well),
                               {row.dilutionName, share, Converter::toMicrolitres(row.wellVolume, row.volumeUnit),
                                vehicle.isEmpty() ? 0 : row.vehicleInWells / 100});
            }
            QHash<QString, QByteArray> files;
            // picklistFiles() gives pairs of a name and the bytes. If a name is not among them,
            // value() below hands the reader empty bytes.
            for (const auto &file : picklistFiles(picklist, settings))
                files.insert(file.first, file.second);
            const QStringList faults = PicklistReader::fire(files.value(QString()), files.value("sources"),
                                                            files.value("fill"), settings.sourceType,
                                                            plate.limits.deadVolume, stocks,
                                                            targets);
            QSet<QString> found;
            for (const Finding &finding : picklist.findings)
                found.insert(exportWellName(finding.well));
            QStringList unnamed;
            for (const QString &fault : faults) {
                // The first word of a fault is its well. A fault in a well that a finding has
                // named is expected; any other is a failure. When there are no findings the set is
                // empty, so then every fault counts.
                if (!found.contains(fault.section(QLatin1Char(' '), 0, 0)))
                    unnamed.append(QStringLiteral("    ") + fault);
            }
            const bool vehicle = std::any_of(plate.series.cbegin(), plate.series.cend(),
                                             [](const QList<SeriesRow> &rows) { return !rows.first().vehicle.isEmpty(); });
            const bool written = picklist.findings.isEmpty();
            ++tally[written ? "written" : "with findings"];
            if (written && vehicle)
                ++tally["written with a vehicle"];
            // Compares the plates of the first and the last source only. The size is asked first
            // because first() and last() need a list that is not empty.
            if (written && picklist.sources.size() > 1 && picklist.sources.last().plate != picklist.sources.first().plate)
                ++tally["written on several source plates"];
            if (!unnamed.isEmpty())
                failures.append(describePlate(plate) + unnamed.mid(0, 8).join(QLatin1Char('\n')));
        }
    }
    for (auto it = tally.cbegin(); it != tally.cend(); ++it)
        qInfo("%s: %d", qPrintable(it.key()), it.value());
    for (const QString &failure : failures.mid(0, 3))
        qWarning().noquote() << failure;
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 picklists do not run as printed").arg(failures.size())));
    // Counts only picklists without findings that have a vehicle, since those put both the
    // concentration and the share of vehicle to the test.
    QVERIFY2(tally.value("written with a vehicle") >= floor / plateStep,
             "too few picklists written to prove anything");
    // Without a single finding, the step that lets named wells pass would never have been used,
    // and findings that had stopped working would go unnoticed.
    QVERIFY2(tally.value("with findings") > 0, "no picklist has a finding: the checks are not live");
}

// Makes a main() with a QCoreApplication, so the test runs on a machine without a display. The moc
// output is included below because a class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(RandomPlansTest)

#include "tst_randomplans.moc"
