#include "core/plate/converter.h"
#include "core/plate/model.h"
#include "core/plan/pipettingchecks.h"
#include "core/plan/platechecks.h"
#include "core/plan/plateplan.h"
#include "core/plan/series.h"
#include "core/plan/seriesplan.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"

#include <QtTest>

#include <cmath>
#include <functional>

// The checks before the bench, without a window: a plate table with its
// volume recomputation, filled as an apply would, and the findings of every
// series on it. Each check fires at its limit and not just inside it.
class PipettingChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findings_data();
    void findings();
    void directFindings_data();
    void directFindings();
    void seriesAreCheckedApart();
    void repeatedChecksFollowEveryChange();
    void rememberedChecksReadEveryInput_data();
    void rememberedChecksReadEveryInput();
    void rememberedChecksReadTheFirstPreDilution();
    void textThatIsNoNumber_data();
    void textThatIsNoNumber();
    void findingsDifferInAnyWord();
    void listsOfFindingsCompareEveryWell_data();
    void listsOfFindingsCompareEveryWell();
};

namespace {

// The findings of every series of the rows, planned and checked as the
// program does, with no check remembered.
QList<Finding> freshFindings(const QList<SeriesRow> &rows, const PipettingLimits &limits)
{
    PlateChecks fresh;
    return planPlate(rows, limits, &fresh).findings;
}

// One series in the wells of row A from A1: "conc:volume" per well, then
// the stock, its unit, the series unit, the volume unit and the molar mass.
struct PlateSeries
{
    QStringList wells;
    double stock = 1000;
    QString stockUnit = QStringLiteral("ng/ul");
    QString seriesUnit = QStringLiteral("ng/ul");
    QString volumeUnit = QStringLiteral("ul");
    double molarMass = 1000;
    QString dilution = QStringLiteral("d");
    PipettingLimits limits;
};

// Five wells of 300 ul at one concentration: 1500 ul mixed, the tube full.
PlateSeries tubeFullSeries()
{
    PlateSeries series;
    series.wells = QStringList{"10:300", "10:300", "10:300", "10:300", "10:300"};
    return series;
}

void apply(QAbstractItemModel *table, const PlateSeries &series, int firstRow)
{
    for (int k = 0; k < series.wells.size(); ++k) {
        const int row = firstRow + k;
        const QStringList parts = series.wells.at(k).split(':');
        table->setData(table->index(row, PlateColumn::Well), series.molarMass, molarMassRole);
        const QList<QPair<int, QVariant>> cells = {
            {PlateColumn::DilutionName, series.dilution}, {PlateColumn::Sample, "s"}, {PlateColumn::Buffer, "b"},
            {PlateColumn::StockConcUnits, series.stockUnit}, {PlateColumn::WellVolume, parts.at(1).toDouble()},
            {PlateColumn::VolumeUnits, series.volumeUnit}, {PlateColumn::StockConc, series.stock},
            {PlateColumn::ConcUnits, series.seriesUnit}, {PlateColumn::Concentration, parts.at(0).toDouble()}};
        for (const auto &cell : cells)
            table->setData(table->index(row, cell.first), cell.second);
    }
}

// A plate of two series: the worked example in A1 to A4, fine, and one
// well in B1 whose stock is weaker than the well.
PlateTable *fineAndWeakPlate(QObject *owner)
{
    auto *model = new Model(owner);
    PlateTable *table = model->createPlateTable(owner);
    PlateSeries fine;
    fine.wells = QStringList{"12.5:100", "25:100", "50:100", "100:100"};
    apply(table, fine, 0);
    PlateSeries weak = fine;
    weak.dilution = "weak";
    weak.stock = 50;
    weak.wells = QStringList{"100:100"};
    apply(table, weak, PlateFormat().wellNames().indexOf("B1"));
    return table;
}

// 10000 ng from 50 ng/ul is 200 ul of stock for a mix of 100 ul.
const QStringList weakFindings = {"weak, B1: the stock (50 ng/ul) cannot reach the highest concentration (100 ng/ul)",
                                  "weak, mixing tube (B1): -100 ul of buffer for the mix is negative"};

} // namespace

Q_DECLARE_METATYPE(PlateSeries)

void PipettingChecksTest::initTestCase()
{
    Converter converter;
}

void PipettingChecksTest::findings_data()
{
    QTest::addColumn<PlateSeries>("series");
    QTest::addColumn<QStringList>("expected");

    const QStringList workedExample = {"12.5:100", "25:100", "50:100", "100:100"};
    PlateSeries worked;
    worked.wells = workedExample;
    QTest::newRow("worked example") << worked << QStringList();

    PlateSeries atMinimum;
    atMinimum.wells = QStringList{"5:100"}; // 0.5 ul of stock
    QTest::newRow("stock volume at the minimum") << atMinimum << QStringList();
    PlateSeries belowMinimum;
    belowMinimum.wells = QStringList{"4.9:100"}; // 0.49 ul of stock
    // A stock too strong for the mix is pre-diluted in the plan: 0.49 ul
    // becomes 4.9 ul of a 1:10 dilution, made of 0.5 ul of stock.
    QTest::newRow("stock volume just below the minimum, pre-diluted") << belowMinimum << QStringList();
    // 18750 ng from 1,000,000 ng/ul is 0.01875 ul; diluted 1:100, 1.875 ul.
    PlateSeries tooStrong = worked;
    tooStrong.stock = 1000000;
    QTest::newRow("stock 1000 times too strong, pre-diluted") << tooStrong << QStringList();
    // A tube of 4 ul holds no 1:10 pre-dilution of a 0.5 ul minimum.
    PlateSeries smallTube;
    smallTube.wells = QStringList{"4.9:1"};
    smallTube.limits.tubeCapacity = 4;
    QTest::newRow("no pre-dilution that the tube cannot hold")
        << smallTube
        << QStringList{"d, mixing tube (A1): 0.0049 ul of stock for the mix is below the minimum pipetting volume of "
                       "0.5 ul"};

    // Direct dilutions of each well would need 0.02 to 2 ul; the mix takes
    // (1 + 10 + 100) uM x 200 ul / 10 mM = 2.22 ul, and every step is 20 ul
    // or more.
    PlateSeries strongMolar;
    strongMolar.wells = QStringList{"1:200", "10:200", "100:200"};
    strongMolar.stock = 10;
    strongMolar.stockUnit = "mM";
    strongMolar.seriesUnit = "uM";
    strongMolar.molarMass = 500;
    QTest::newRow("strong molar stock, serial steps all pipettable") << strongMolar << QStringList();

    // 1.8 ng from 1 mg/ml is 0.0018 ul; diluted 1:1000, 1.8 ul of 112.5 ul
    // mixed, from 0.5 ul of stock in 500 ul.
    PlateSeries traces;
    traces.wells = QStringList{"0.002:100", "0.016:100"};
    traces.stockUnit = "mg/ml";
    traces.stock = 1;
    QTest::newRow("traces from a mg/ml stock, pre-diluted") << traces << QStringList();
    // In a 200 ul tube, 1:100 (50 ul) and then 1:10 (5 ul).
    PlateSeries tracesSmallTube = traces;
    tracesSmallTube.limits.tubeCapacity = 200;
    QTest::newRow("traces pre-diluted in two stages") << tracesSmallTube << QStringList();
    // A dead volume is mixed too, and must fit the tube.
    PlateSeries deadVolume = tubeFullSeries();
    deadVolume.limits.deadVolume = 0.5;
    QTest::newRow("mix with its dead volume above the tube's capacity")
        << deadVolume
        << QStringList{"d, mixing tube (A1, A2, A3, A4, A5): 1500.5 ul mixed is above the mixing-tube capacity of "
                       "1500 ul"};

    // Thirteen wells of 120 ul: 1560 ul mixed, the series named by its ends.
    PlateSeries long13;
    for (int k = 0; k < 13; ++k)
        long13.wells.append("10:120");
    QTest::newRow("a long series named by its ends")
        << long13
        << QStringList{"d, mixing tube (A1, A2, A3 ... B1, 13 wells): 1560 ul mixed is above the mixing-tube "
                       "capacity of 1500 ul"};

    // 0.4 ul of stock would be all of the mix: diluted, it would not fit.
    PlateSeries undilutable;
    undilutable.wells = QStringList{"1000:0.4"};
    QTest::newRow("no pre-dilution that the mix cannot hold")
        << undilutable
        << QStringList{"d, mixing tube (A1): 0.4 ul of stock for the mix is below the minimum pipetting volume of "
                       "0.5 ul",
                       "d, A1: 0.4 ul of liquid pipetted into the well is below the minimum pipetting volume of "
                       "0.5 ul"};

    PlateSeries molar;
    molar.wells = QStringList{"1:0.1"}; // 1 uM in 0.1 ml from a 1 mM stock: 0.1 ul
    molar.stock = 1;
    molar.stockUnit = "mM";
    molar.seriesUnit = "uM";
    molar.volumeUnit = "ml";
    QTest::newRow("molar series in ml, pre-diluted") << molar << QStringList();

    PlateSeries full;
    full.wells = QStringList{"10:360"};
    QTest::newRow("well at its capacity") << full << QStringList();
    PlateSeries overfull;
    overfull.wells = QStringList{"10:360.5"};
    QTest::newRow("well above its capacity")
        << overfull << QStringList{"d, A1: 360.5 ul in the well is above the well capacity of 360 ul"};

    QTest::newRow("mix at the tube's capacity") << tubeFullSeries() << QStringList();
    PlateSeries tubeOver;
    tubeOver.wells = QStringList{"10:300.1", "10:300.1", "10:300.1", "10:300.1", "10:300.1"};
    QTest::newRow("mix above the tube's capacity")
        << tubeOver
        << QStringList{"d, mixing tube (A1, A2, A3, A4, A5): 1500.5 ul mixed is above the mixing-tube capacity of "
                       "1500 ul"};

    PlateSeries smallStep;
    // 0.4 ul of buffer after A2 could not be measured: the remainder is
    // kept at 124.5 ul, 0.5 ul of buffer makes it 125 ul of 99.6, and the
    // 25 ul the last well does not take go to waste.
    smallStep.wells = QStringList{"99.6:100", "100:100"};
    QTest::newRow("buffer addition below the minimum: a larger remainder") << smallStep << QStringList();
    PlateSeries stepAtMinimum;
    stepAtMinimum.wells = QStringList{"99.5:100", "100:100"}; // 0.5 ul of buffer after A2
    QTest::newRow("buffer addition at the minimum") << stepAtMinimum << QStringList();

    // A3 gets 100 ul of the 100.1 ul mixed; the 0.1 ul left is doubled to
    // 0.2 ul for A2, which takes none of it, and then made up to 100 ul.
    PlateSeries thinStep;
    thinStep.wells = QStringList{"0.1:100", "50:0", "100:100"};
    // The remainder after A3 would be 0.25 ul; it is kept at the minimum
    // and the surplus of the next level goes to waste, so nothing is too thin.
    QTest::newRow("a remainder below the minimum is kept at it")
        << thinStep << QStringList();

    PlateSeries replicates;
    replicates.wells = QStringList{"10:100", "10:100", "20:100", "20:100", "0:100"};
    QTest::newRow("replicates and a blank") << replicates << QStringList();

    PlateSeries weak = worked;
    weak.stock = 50;
    QTest::newRow("stock weaker than the highest concentration")
        << weak
        << QStringList{"d, A4: the stock (50 ng/ul) cannot reach the highest concentration (100 ng/ul)",
                       "d, mixing tube (A1, A2, A3, A4): -187.5 ul of buffer for the mix is negative"};

    // A 4 ul tube takes no stage of 1:10 from 0.5 ul, nor the mix.
    PlateSeries unnamed = traces;
    unnamed.dilution.clear();
    unnamed.limits.tubeCapacity = 4;
    QTest::newRow("a series without a name")
        << unnamed
        << QStringList{"mixing tube (A1, A2): 0.0018 ul of stock for the mix is below the minimum pipetting volume "
                       "of 0.5 ul",
                       "mixing tube (A1, A2): 112.5 ul mixed is above the mixing-tube capacity of 4 ul",
                       "A1: 100 ul liquid prepared for the well is above the mixing-tube capacity of 4 ul"};
}

void PipettingChecksTest::findings()
{
    QFETCH(PlateSeries, series);
    QFETCH(QStringList, expected);
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    apply(table, series, 0);
    QCOMPARE(findingTexts(freshFindings(seriesRows(table), series.limits)), expected);
}

// Each well as a dilution of its own, as a direct transfer list makes it:
// here the pre-dilution is each well's.
void PipettingChecksTest::directFindings_data()
{
    QTest::addColumn<PlateSeries>("series");
    QTest::addColumn<QStringList>("expected");

    PlateSeries worked;
    worked.wells = QStringList{"12.5:100", "25:100", "50:100", "100:100"};
    QTest::newRow("worked example") << worked << QStringList();

    PlateSeries tooStrong = worked;
    tooStrong.stock = 1000000;
    QTest::newRow("stock 1000 times too strong")
        << tooStrong
        << QStringList{"d, A1: 0.00125 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                       "stock 1:1000 to 1000 ng/ul",
                       "d, A2: 0.0025 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                       "stock 1:1000 to 1000 ng/ul",
                       "d, A3: 0.005 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                       "stock 1:100 to 10000 ng/ul",
                       "d, A4: 0.01 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                       "stock 1:100 to 10000 ng/ul"};

    // 99.6 ul of stock and 0.4 ul of buffer; at the stock's strength, no buffer.
    PlateSeries nearStock;
    nearStock.wells = QStringList{"996:100", "1000:100"};
    QTest::newRow("buffer below the minimum, none at all")
        << nearStock
        << QStringList{"d, A1: 0.4 ul of buffer is below the minimum pipetting volume of 0.5 ul"};

    PlateSeries weak;
    weak.wells = QStringList{"100:100"};
    weak.stock = 50;
    QTest::newRow("stock weaker than the well")
        << weak << QStringList{"d, A1: -100 ul of buffer is negative"};

    PlateSeries overfull;
    overfull.wells = QStringList{"10:360.5"};
    QTest::newRow("well above its capacity")
        << overfull << QStringList{"d, A1: 360.5 ul in the well is above the well capacity of 360 ul"};
}

void PipettingChecksTest::directFindings()
{
    QFETCH(PlateSeries, series);
    QFETCH(QStringList, expected);
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    apply(table, series, 0);
    const QList<Series> found = findSeries(seriesRows(table));
    QCOMPARE(found.size(), 1);
    QCOMPARE(findingTexts(checkDirect(planOneSeries(found.first(), PipettingLimits()), PipettingLimits())), expected);
}

void PipettingChecksTest::seriesAreCheckedApart()
{
    // Two series on one plate: each is planned with its own stock, and a
    // finding of one never names a well of the other.
    QObject owner;
    PlateTable *table = fineAndWeakPlate(&owner);
    const QList<Finding> findings = freshFindings(seriesRows(table), PipettingLimits());
    QCOMPARE(findingTexts(findings), weakFindings);
    QCOMPARE(findings.at(0).well, QStringLiteral("B1"));
    QCOMPARE(findings.at(0).column, int(PlateColumn::StockConc));
    QCOMPARE(findings.at(1).well, QString());
    QCOMPARE(findings.at(1).seriesWells, QStringList({"B1"}));
    QCOMPARE(findings.at(1).column, int(PlateColumn::Well));
    QCOMPARE(findings.at(1).volume, -100.0);
}

// Checked again and again as the plate changes, the findings are those of
// the plate as it is now: a changed series, changed limits and a series
// changed back each show at once.
void PipettingChecksTest::repeatedChecksFollowEveryChange()
{
    QObject owner;
    PlateTable *table = fineAndWeakPlate(&owner);
    const int b1 = PlateFormat().wellNames().indexOf("B1");

    PlateChecks checks;
    const PipettingLimits standard;
    PipettingLimits smallWells;
    smallWells.wellCapacity = 99;
    QCOMPARE(findingTexts(checks.check(seriesRows(table), standard)), weakFindings);
    QCOMPARE(findingTexts(checks.check(seriesRows(table), standard)), weakFindings);

    table->setData(table->index(b1, PlateColumn::StockConc), 1000.0);
    QCOMPARE(findingTexts(checks.check(seriesRows(table), standard)), QStringList());
    table->setData(table->index(b1, PlateColumn::StockConc), 50.0);
    QCOMPARE(findingTexts(checks.check(seriesRows(table), standard)), weakFindings);

    QStringList overfull;
    for (const char *well : {"A4", "A3", "A2", "A1"})
        overfull.append(QStringLiteral("d, %1: 100 ul in the well is above the well capacity of 99 ul").arg(well));
    overfull += weakFindings;
    overfull.append("weak, B1: 100 ul in the well is above the well capacity of 99 ul");
    QCOMPARE(findingTexts(checks.check(seriesRows(table), smallWells)), overfull);
    QCOMPARE(findingTexts(checks.check(seriesRows(table), standard)), weakFindings);

    // A change in one well of a series, its concentration as text: 1 ng/ul
    // needs 2 ul of the 50 ng/ul stock.
    table->setData(table->index(b1, PlateColumn::Concentration), "1");
    QCOMPARE(findingTexts(checks.check(seriesRows(table), standard)), QStringList());
}

void PipettingChecksTest::rememberedChecksReadEveryInput_data()
{
    QTest::addColumn<QString>("input");
    for (const char *input : {"well", "concentration", "well volume", "dilution name", "concentration unit",
                              "volume unit", "stock concentration", "stock unit", "molar mass", "vehicle",
                              "vehicle in stock", "vehicle in wells", "unreadable number",
                              "minimum volume", "well capacity", "tube capacity", "dead volume"})
        QTest::newRow(input) << QString::fromLatin1(input);
}

// The findings a check remembers are those a fresh check finds, whichever
// input changed since, and once it changes back, those of before: each
// change here changes what a fresh check finds, so a memory that passed one
// over would show the findings of before.
void PipettingChecksTest::rememberedChecksReadEveryInput()
{
    QFETCH(QString, input);
    // 100 uM down by 1:3 in 100 ul from a 10 mg/ml stock of molar mass 300,
    // and a control, in more DMSO than the stock holds; the first well
    // above the well capacity.
    QList<SeriesRow> before;
    for (int k = 0; k < 4; ++k) {
        SeriesRow row;
        row.well = wellName(0, k);
        row.concentration = k < 3 ? 100 / std::pow(3.0, k) : 0.0;
        row.wellVolume = k == 0 ? 200 : 100;
        row.dilutionName = QStringLiteral("Compound 7");
        row.concentrationUnit = QStringLiteral("uM");
        row.volumeUnit = QStringLiteral("ul");
        row.stockConcentration = 10;
        row.stockUnit = QStringLiteral("mg/ml");
        row.molarMass = 300;
        row.vehicle = QStringLiteral("DMSO");
        row.vehicleInStock = 100;
        row.vehicleInWells = 150;
        row.role = k < 3 ? WellRole::Sample : WellRole::Control;
        before.append(row);
    }
    PipettingLimits limitsBefore;
    limitsBefore.minimumVolume = 0.5;
    limitsBefore.wellCapacity = 150;

    QList<SeriesRow> after = before;
    PipettingLimits limitsAfter = limitsBefore;
    SeriesRow &first = after[0];
    const QHash<QString, std::function<void()>> changes = {
        {"well", [&] { first.well = QStringLiteral("B1"); }},
        {"concentration", [&] { first.concentration = QString(); }},
        {"well volume", [&] { first.wellVolume = 100; }},
        {"dilution name", [&] { for (SeriesRow &row : after) row.dilutionName = QStringLiteral("Compound 8"); }},
        {"concentration unit", [&] { for (SeriesRow &row : after) row.concentrationUnit = QStringLiteral("mM"); }},
        {"volume unit", [&] { for (SeriesRow &row : after) row.volumeUnit = QStringLiteral("nl"); }},
        {"stock concentration", [&] { for (SeriesRow &row : after) row.stockConcentration = 0.01; }},
        {"stock unit", [&] { for (SeriesRow &row : after) row.stockUnit = QStringLiteral("ug/ml"); }},
        {"molar mass", [&] { for (SeriesRow &row : after) row.molarMass = 300000; }},
        {"vehicle", [&] { for (SeriesRow &row : after) row.vehicle = QStringLiteral("Ethanol"); }},
        {"vehicle in stock", [&] { for (SeriesRow &row : after) row.vehicleInStock = 0.5; }},
        {"vehicle in wells", [&] { for (SeriesRow &row : after) row.vehicleInWells = 1; }},
        {"unreadable number", [&] { first.unreadableNumbers.append({PlateColumn::WellVolume, QStringLiteral("1,5")}); }},
        {"minimum volume", [&] { limitsAfter.minimumVolume = 90; }},
        {"well capacity", [&] { limitsAfter.wellCapacity = 250; }},
        {"tube capacity", [&] { limitsAfter.tubeCapacity = 10; }},
        {"dead volume", [&] { limitsAfter.deadVolume = 1000; }}};
    changes.value(input)();

    const QStringList found = findingTexts(freshFindings(before, limitsBefore));
    const QStringList foundAfter = findingTexts(freshFindings(after, limitsAfter));
    QVERIFY2(foundAfter != found, qPrintable(found.join('\n')));
    PlateChecks checks;
    QCOMPARE(findingTexts(checks.check(before, limitsBefore)), found);
    QCOMPARE(findingTexts(checks.check(after, limitsAfter)), foundAfter);
    QCOMPARE(findingTexts(checks.check(before, limitsBefore)), found);
    QCOMPARE(findingTexts(checks.check(after, limitsAfter)), foundAfter);
}

// A series keeps its number on the bench while the series before it need
// one pre-dilution fewer: its own pre-dilution moves a tube back, and what
// its check finds there is found again, not remembered.
void PipettingChecksTest::rememberedChecksReadTheFirstPreDilution()
{
    // Five series of a well each, A1 to A5: 50 ng/ul in 80 ul from a
    // 1,000,000 ng/ul stock is pre-diluted; from 500 ng/ul (8 ul) it is not.
    auto rowsOf = [](double firstStock) {
        QList<SeriesRow> rows;
        for (int k = 0; k < 5; ++k) {
            SeriesRow row;
            row.well = wellName(0, k);
            row.concentration = 50.0;
            row.wellVolume = 80;
            row.dilutionName = QStringLiteral("s%1").arg(k);
            row.concentrationUnit = row.stockUnit = QStringLiteral("ng/ul");
            row.volumeUnit = QStringLiteral("ul");
            row.stockConcentration = k == 0 ? firstStock : 1e6;
            rows.append(row);
        }
        return rows;
    };
    const QList<SeriesPlan> allPreDiluted = planSeries(findSeries(rowsOf(1e6)), PipettingLimits());
    const QList<SeriesPlan> firstNot = planSeries(findSeries(rowsOf(500)), PipettingLimits());
    // Tubes are taken down the columns of a 96-place rack: on a rack of
    // 4 x 6 tubes, the fifth series' pre-dilution tube E1 is off the rack
    // (as is its mixing tube), and D1, one back, is on it.
    PipettingLimits smallRacks;
    smallRacks.labware.tubeType = QStringLiteral("opentrons_24_tuberack_nest_2ml_snapcap");
    const QStringList offRack = findingTexts(checkPlans(allPreDiluted, smallRacks));
    const QStringList onRack = findingTexts(checkPlans(firstNot, smallRacks));
    QVERIFY2(offRack.join('\n').contains(QStringLiteral("Predilution E1 is not a place of its rack")),
             qPrintable(offRack.join('\n')));
    QVERIFY2(!onRack.join('\n').contains(QStringLiteral("Predilution")), qPrintable(onRack.join('\n')));
    PlateChecks checks;
    QCOMPARE(findingTexts(checks.checkPlans(allPreDiluted, smallRacks)), offRack);
    QCOMPARE(findingTexts(checks.checkPlans(firstNot, smallRacks)), onRack);
    QCOMPARE(findingTexts(checks.checkPlans(allPreDiluted, smallRacks)), offRack);
}

void PipettingChecksTest::textThatIsNoNumber_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("finding"); // empty when the text is a number

    const int volume = PlateColumn::WellVolume;
    const int stock = PlateColumn::StockConc;
    const int concentration = PlateColumn::Concentration;
    QTest::newRow("decimal comma") << volume << "1,5" << "d: well volume of A1 is not a number: '1,5'";
    QTest::newRow("hexadecimal") << volume << "0x10" << "d: well volume of A1 is not a number: '0x10'";
    QTest::newRow("fullwidth digits") << volume << QString::fromUtf8("\uff11\uff10")
                                      << QString::fromUtf8("d: well volume of A1 is not a number: '\uff11\uff10'");
    QTest::newRow("thousands apart") << volume << "1 000" << "d: well volume of A1 is not a number: '1 000'";
    QTest::newRow("control character") << volume << QString("1\x01") << "d: well volume of A1 is not a number: '1U+0001'";
    QTest::newRow("infinite stock") << stock << "inf" << "d: stock concentration of A1 is not a number: 'inf'";
    QTest::newRow("stock past a double") << stock << "1e309"
                                         << "d: stock concentration of A1 is not a number: '1e309'";
    QTest::newRow("concentration of words") << concentration << "abc" << "d: concentration of A1 is not a number: 'abc'";
    QTest::newRow("concentration not a number") << concentration << "nan"
                                                << "d: concentration of A1 is not a number: 'nan'";
    QTest::newRow("volume as text") << volume << "100" << "";
    QTest::newRow("exponent") << volume << "1e2" << "";
    QTest::newRow("blanks around") << volume << " 100 " << "";
}

// Text in a number cell that reads as no finite number, as the file stores
// numbers, is a finding of its own and no plan is made from it; text that
// reads as one is planned as the number.
void PipettingChecksTest::textThatIsNoNumber()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, finding);
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    PlateSeries worked;
    worked.wells = QStringList{"12.5:100", "25:100", "50:100", "100:100"};
    apply(table, worked, 0);
    table->setData(table->index(0, column), text);

    const QList<SeriesRow> rows = seriesRows(table);
    const QList<SeriesPlan> plans = planSeries(findSeries(rows), PipettingLimits());
    const QList<Finding> findings = checkPlans(plans, PipettingLimits());
    QCOMPARE(findingTexts(findings), finding.isEmpty() ? QStringList() : QStringList{finding});
    QCOMPARE(unreadableNumberTexts(rows).size(), finding.isEmpty() ? 0 : 1);
    QStringList refusals = planRefusals(plans);
    if (finding.isEmpty()) {
        QCOMPARE(refusals, QStringList());
        QCOMPARE(findSeries(rows).value(0).rows.size(), 4);
        return;
    }
    QCOMPARE(findings.at(0).well, QStringLiteral("A1"));
    QCOMPARE(findings.at(0).column, column);
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(finding.endsWith(refusals.at(0)), qPrintable(refusals.at(0)));
}

// Lists and notes keep what they show while the findings stay the same, so
// two findings are the same only when every word and number of them is: a
// renamed series or a new limit must reach the screen.
void PipettingChecksTest::findingsDifferInAnyWord()
{
    QObject owner;
    PlateTable *table = fineAndWeakPlate(&owner);
    const QList<Finding> weak = freshFindings(seriesRows(table), PipettingLimits());
    QCOMPARE(freshFindings(seriesRows(table), PipettingLimits()), weak);

    const int b1 = PlateFormat().wellNames().indexOf("B1");
    table->setData(table->index(b1, PlateColumn::DilutionName), "weaker");
    const QList<Finding> renamed = freshFindings(seriesRows(table), PipettingLimits());
    QCOMPARE(renamed.size(), weak.size());
    QVERIFY(!(renamed.at(1) == weak.at(1)));
    QCOMPARE(renamed.at(1).text(), QStringLiteral("weaker, mixing tube (B1): -100 ul of buffer for the mix is negative"));

    // Wells of 100 ul in smaller wells: the same finding in every word but
    // the capacity it names.
    PipettingLimits small;
    small.wellCapacity = 99;
    PipettingLimits smaller;
    smaller.wellCapacity = 98;
    const Finding overSmall = freshFindings(seriesRows(table), small).last();
    const Finding overSmaller = freshFindings(seriesRows(table), smaller).last();
    QVERIFY(!(overSmall == overSmaller));
    QCOMPARE(overSmall.text(), QStringLiteral("weaker, B1: 100 ul in the well is above the well capacity of 99 ul"));
    QCOMPARE(overSmaller.text(), QStringLiteral("weaker, B1: 100 ul in the well is above the well capacity of 98 ul"));
}

// Two findings of a series share its list of wells; lists of findings
// compare each such list once, and must still see a well that differs in
// any series, however many findings before it matched.
void PipettingChecksTest::listsOfFindingsCompareEveryWell_data()
{
    QTest::addColumn<QStringList>("secondSeries");
    QTest::addColumn<QString>("lastWell");
    QTest::addColumn<bool>("same");

    QTest::newRow("the same wells, read again") << QStringList{"C1", "C2"} << "C2" << true;
    QTest::newRow("the second series has another well") << QStringList{"C1", "C3"} << "C2" << false;
    QTest::newRow("the last finding is of another well") << QStringList{"C1", "C2"} << "C1" << false;
}

void PipettingChecksTest::listsOfFindingsCompareEveryWell()
{
    QFETCH(QStringList, secondSeries);
    QFETCH(QString, lastWell);
    QFETCH(bool, same);

    // Built apart, as two checks of the same plate build them: each side's
    // findings of a series share one list, not the other side's.
    auto plate = [](const QStringList &second, const QString &last) {
        const QStringList first{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
        QList<Finding> findings;
        for (const QString &well : first) {
            Finding finding;
            finding.well = well;
            finding.seriesWells = first;
            findings.append(finding);
        }
        for (const QString &well : {QStringLiteral("C1"), last}) {
            Finding finding;
            finding.well = well;
            finding.seriesWells = second;
            findings.append(finding);
        }
        return findings;
    };
    const QStringList secondAsRead{QStringLiteral("C1"), QStringLiteral("C2")};
    const QList<Finding> before = plate(secondAsRead, QStringLiteral("C2"));
    const QList<Finding> after = plate(QStringList(secondSeries.mid(0)), lastWell);
    QCOMPARE(sameFindings(before, after), same);
    QCOMPARE(sameFindings(after, before), same);
    QCOMPARE(sameFindings(before, after), before == after);
}

QTEST_GUILESS_MAIN(PipettingChecksTest)
#include "tst_pipettingchecks.moc"
