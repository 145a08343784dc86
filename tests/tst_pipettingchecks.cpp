#include "dilution/pipettingchecks.h"
#include "dilution/platechecks.h"
#include "dilution/seriesgathering.h"
#include "model/converter.h"
#include "model/model.h"
#include "model/wellnames.h"

#include <QStandardItemModel>
#include <QtTest>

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
    void seriesAreCheckedApart();
    void repeatedChecksFollowEveryChange();
};

namespace {

// One series in the wells of row A from A1: "conc:volume" per well, then
// the stock, its unit, the series unit, the volume unit and the molar mass.
struct Series
{
    QStringList wells;
    double stock = 1000;
    QString stockUnit = QStringLiteral("ng/ul");
    QString seriesUnit = QStringLiteral("ng/ul");
    QString volumeUnit = QStringLiteral("ul");
    double molarMass = 1000;
    QString dilution = QStringLiteral("d");
};

void apply(QStandardItemModel *table, const Series &series, int firstRow)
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
// well in B1 whose stock is 10,000 times too strong to pipette.
QStandardItemModel *fineAndStrongPlate(QObject *owner)
{
    auto *model = new Model(owner);
    QStandardItemModel *table = model->createPlateTable(owner);
    Series fine;
    fine.wells = QStringList{"12.5:100", "25:100", "50:100", "100:100"};
    apply(table, fine, 0);
    Series strong = fine;
    strong.dilution = "strong";
    strong.stock = 1000000;
    strong.wells = QStringList{"100:100"};
    apply(table, strong, wellNames().indexOf("B1"));
    return table;
}

QStringList texts(const QList<Finding> &findings)
{
    QStringList list;
    for (const Finding &finding : findings)
        list.append(finding.text);
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Series)

void PipettingChecksTest::initTestCase()
{
    Converter converter;
    Converter::molarMass = 1000.0;
}

void PipettingChecksTest::findings_data()
{
    QTest::addColumn<Series>("series");
    QTest::addColumn<QStringList>("expected");

    const QStringList workedExample = {"12.5:100", "25:100", "50:100", "100:100"};
    Series worked;
    worked.wells = workedExample;
    QTest::newRow("worked example") << worked << QStringList();

    Series atMinimum;
    atMinimum.wells = QStringList{"5:100"}; // 0.5 ul of stock
    QTest::newRow("stock volume at the minimum") << atMinimum << QStringList();
    Series belowMinimum;
    belowMinimum.wells = QStringList{"4.9:100"}; // 0.49 ul of stock
    QTest::newRow("stock volume just below the minimum")
        << belowMinimum
        << QStringList{"A1: 0.49 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the stock "
                       "1:10 to 100 ng/ul",
                       "mixing tube: 0.49 ul of stock for the mix is below the minimum pipetting volume of 0.5 ul"};

    Series tooStrong = worked;
    tooStrong.stock = 1000000;
    QTest::newRow("stock 1000 times too strong")
        << tooStrong
        << QStringList{"A1: 0.00125 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                       "stock 1:1000 to 1000 ng/ul",
                       "A2: 0.0025 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                       "stock 1:1000 to 1000 ng/ul",
                       "A3: 0.005 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                       "stock 1:100 to 10000 ng/ul",
                       "A4: 0.01 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                       "stock 1:100 to 10000 ng/ul",
                       "mixing tube: 0.01875 ul of stock for the mix is below the minimum pipetting volume of 0.5 ul"};

    Series molar;
    molar.wells = QStringList{"1:0.1"}; // 1 uM in 0.1 ml from a 1 mM stock: 0.1 ul
    molar.stock = 1;
    molar.stockUnit = "mM";
    molar.seriesUnit = "uM";
    molar.volumeUnit = "ml";
    QTest::newRow("molar series in ml")
        << molar
        << QStringList{"A1: 0.1 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the stock "
                       "1:10 to 0.1 mM",
                       "mixing tube: 0.1 ul of stock for the mix is below the minimum pipetting volume of 0.5 ul"};

    Series full;
    full.wells = QStringList{"10:360"};
    QTest::newRow("well at its capacity") << full << QStringList();
    Series overfull;
    overfull.wells = QStringList{"10:360.5"};
    QTest::newRow("well above its capacity")
        << overfull << QStringList{"A1: 360.5 ul in the well is above the well capacity of 360 ul"};

    Series tubeFull;
    tubeFull.wells = QStringList{"10:300", "10:300", "10:300", "10:300", "10:300"};
    QTest::newRow("mix at the tube's capacity") << tubeFull << QStringList();
    Series tubeOver;
    tubeOver.wells = QStringList{"10:300.1", "10:300.1", "10:300.1", "10:300.1", "10:300.1"};
    QTest::newRow("mix above the tube's capacity")
        << tubeOver << QStringList{"mixing tube: 1500.5 ul mixed is above the mixing-tube capacity of 1500 ul"};

    Series smallStep;
    smallStep.wells = QStringList{"99.6:100", "100:100"}; // 0.4 ul of buffer after A2
    QTest::newRow("buffer addition below the minimum")
        << smallStep
        << QStringList{"A2: 0.4 ul of buffer added after the well is below the minimum pipetting volume of 0.5 ul"};
    Series stepAtMinimum;
    stepAtMinimum.wells = QStringList{"99.5:100", "100:100"}; // 0.5 ul of buffer after A2
    QTest::newRow("buffer addition at the minimum") << stepAtMinimum << QStringList();

    Series weak = worked;
    weak.stock = 50;
    QTest::newRow("stock weaker than the highest concentration")
        << weak
        << QStringList{"A4: the stock (50 ng/ul) cannot reach the highest concentration (100 ng/ul)",
                       "A4: -100 ul of buffer is negative",
                       "mixing tube: -187.5 ul of buffer for the mix is negative"};
}

void PipettingChecksTest::findings()
{
    QFETCH(Series, series);
    QFETCH(QStringList, expected);
    QObject owner;
    Model model(&owner);
    QStandardItemModel *table = model.createPlateTable(&owner);
    apply(table, series, 0);
    QCOMPARE(texts(checkPlate(seriesRows(table), PipettingLimits())), expected);
}

void PipettingChecksTest::seriesAreCheckedApart()
{
    // Two series on one plate: each is planned with its own stock, and a
    // finding of one never names a well of the other.
    QObject owner;
    QStandardItemModel *table = fineAndStrongPlate(&owner);
    const QList<Finding> findings = checkPlate(seriesRows(table), PipettingLimits());
    QCOMPARE(texts(findings),
             QStringList({"B1: 0.01 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                          "stock 1:100 to 10000 ng/ul",
                          "mixing tube: 0.01 ul of stock for the mix is below the minimum pipetting volume of 0.5 ul"}));
    QCOMPARE(findings.first().column, int(PlateColumn::StockVolume));
    QCOMPARE(findings.first().limit, 0.5);

    PipettingLimits fineTips;
    fineTips.minimumVolume = 0.01;
    QVERIFY(checkPlate(seriesRows(table), fineTips).isEmpty());
}

// Checked again and again as the plate changes, the findings are those of
// the plate as it is now: a changed series, changed limits and a series
// changed back each show at once.
void PipettingChecksTest::repeatedChecksFollowEveryChange()
{
    QObject owner;
    QStandardItemModel *table = fineAndStrongPlate(&owner);
    const int b1 = wellNames().indexOf("B1");
    const QStringList strongFindings = {
            "B1: 0.01 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the stock 1:100 to "
            "10000 ng/ul",
            "mixing tube: 0.01 ul of stock for the mix is below the minimum pipetting volume of 0.5 ul"};

    PlateChecks checks;
    const PipettingLimits standard;
    PipettingLimits fineTips;
    fineTips.minimumVolume = 0.01;
    QCOMPARE(texts(checks.check(seriesRows(table), standard)), strongFindings);
    QCOMPARE(texts(checks.check(seriesRows(table), standard)), strongFindings);

    table->setData(table->index(b1, PlateColumn::StockConc), 1000.0);
    QCOMPARE(texts(checks.check(seriesRows(table), standard)), QStringList());
    table->setData(table->index(b1, PlateColumn::StockConc), 1000000.0);
    QCOMPARE(texts(checks.check(seriesRows(table), standard)), strongFindings);

    QCOMPARE(texts(checks.check(seriesRows(table), fineTips)), QStringList());
    QCOMPARE(texts(checks.check(seriesRows(table), standard)), strongFindings);

    // A change in one well of a series, its concentration as text.
    table->setData(table->index(b1, PlateColumn::Concentration), "1");
    QCOMPARE(texts(checks.check(seriesRows(table), standard)),
             QStringList({"B1: 0.0001 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the "
                          "stock 1:10000 to 100 ng/ul",
                          "mixing tube: 0.0001 ul of stock for the mix is below the minimum pipetting volume of "
                          "0.5 ul"}));
}

QTEST_GUILESS_MAIN(PipettingChecksTest)
#include "tst_pipettingchecks.moc"
