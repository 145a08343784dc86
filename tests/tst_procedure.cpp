#include "core/converter.h"
#include "core/dilutionplan.h"
#include "core/model.h"
#include "core/series.h"
#include "workedexamples.h"

#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(DilutionInputs)

// The serial dilution's volumes and the bench procedure text, without a window.
class ProcedureTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void text_data();
    void text();
    void warnings_data();
    void warnings();
    void substanceIsConserved();
    void gatheringKeepsBlanksAndSkipsEmptyCells();
    void findSeries_data();
    void findSeries();
    void planSteps_data();
    void planSteps();

private:
    static DilutionInputs workedExample();
};

using WorkedExamples::massText;
using WorkedExamples::molarText;

void ProcedureTest::init()
{
    Converter converter;
    Converter::molarMass = 1000.0;
}

DilutionInputs ProcedureTest::workedExample()
{
    return {{"A4", "A3", "A2", "A1"}, {100, 50, 25, 12.5}, {100, 100, 100, 100}, 1000, "ng/ul", "ng/ul", "ul"};
}

void ProcedureTest::text_data()
{
    QTest::addColumn<DilutionInputs>("inputs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("worked example") << workedExample() << massText;
    QTest::newRow("molar example")
        << DilutionInputs{{"B3", "B2", "B1"}, {100, 10, 1}, {200, 200, 200}, 1000, "uM", "uM", "ul"}
        << molarText;

    DilutionInputs milligrams = workedExample();
    milligrams.stockConcentration = 1;
    milligrams.stockUnit = "mg/ml";
    QTest::newRow("stock in mg/ml gives the same volumes") << milligrams << massText;

    QTest::newRow("one well is the header alone")
        << DilutionInputs{{"C1"}, {50}, {80}, 1000, "ng/ul", "ng/ul", "ul"}
        << QStringLiteral("Total stock consumption for this dilution is: 4000ng\n"
                          "You will need  4ul of stock solution.\n"
                          "Add 76ul of buffer to get to the total liquid volume of 80ul for all dilutions. \n"
                          "Now: \n");

    QTest::newRow("equal concentrations need no buffer between wells")
        << DilutionInputs{{"D1", "D2", "D3"}, {10, 10, 10}, {50, 50, 50}, 100, "ng/ul", "ng/ul", "ul"}
        << QStringLiteral("Total stock consumption for this dilution is: 1500ng\n"
                          "You will need  15ul of stock solution.\n"
                          "Add 135ul of buffer to get to the total liquid volume of 150ul for all dilutions. \n"
                          "Now: \n"
                          "1.) Pipette50ul of liquid to well D1. \n"
                          "2.) Pipette50ul of liquid to well D2. \n"
                          "3.)Pipette 50ul to well D3");

    QTest::newRow("blank last well gets buffer only")
        << DilutionInputs{{"E1", "E2"}, {10, 0}, {50, 50}, 100, "ng/ul", "ng/ul", "ul"}
        << QStringLiteral("Total stock consumption for this dilution is: 500ng\n"
                          "You will need  5ul of stock solution.\n"
                          "Add 45ul of buffer to get to the total liquid volume of 50ul for all dilutions. \n"
                          "Now: \n"
                          "1.) Pipette50ul of liquid to well E1. \n"
                          "2.)Pipette 50ulof buffer to well E2");

    DilutionInputs weak = workedExample();
    weak.stockConcentration = 50;
    QTest::newRow("weak stock gives negative buffer")
        << weak << QString(massText)
                       .replace("You will need  18.75ul", "You will need  375ul")
                       .replace("Add 168.75ul", "Add -187.5ul");
}

void ProcedureTest::text()
{
    QFETCH(DilutionInputs, inputs);
    QFETCH(QString, expected);
    QCOMPARE(procedureText(inputs, planDilution(inputs)), expected);
}

void ProcedureTest::warnings_data()
{
    QTest::addColumn<double>("stock");
    QTest::addColumn<QString>("stockUnit");
    QTest::addColumn<bool>("sampleAboveStock");
    QTest::addColumn<bool>("stockTooWeak");
    QTest::newRow("worked example") << 1000.0 << "ng/ul" << false << false;
    QTest::newRow("stock equal to highest") << 100.0 << "ng/ul" << false << false;
    QTest::newRow("stock of 50") << 50.0 << "ng/ul" << true << true;
    QTest::newRow("0.1 mg/ml equals the highest 100 ng/ul") << 0.1 << "mg/ml" << false << false;
    QTest::newRow("1 mg/ml is stronger than the highest") << 1.0 << "mg/ml" << false << false;
    QTest::newRow("0.05 mg/ml is weaker than the highest") << 0.05 << "mg/ml" << true << true;
}

void ProcedureTest::warnings()
{
    QFETCH(double, stock);
    QFETCH(QString, stockUnit);
    QFETCH(bool, sampleAboveStock);
    QFETCH(bool, stockTooWeak);
    DilutionInputs inputs = workedExample();
    inputs.stockConcentration = stock;
    inputs.stockUnit = stockUnit;
    const DilutionPlan plan = planDilution(inputs);
    QCOMPARE(plan.sampleAboveStock, sampleAboveStock);
    QCOMPARE(plan.stockTooWeak, stockTooWeak);
}

// Over many generated plates, the procedure neither loses nor invents substance.
void ProcedureTest::substanceIsConserved()
{
    const QStringList massUnits = {"mg/ml", "ug/ml", "ng/ml", "pg/ml", "ng/ul", "pg/ul", "pg/nl"};
    const QStringList molarUnits = {"M", "mM", "uM", "nM", "pM"};
    const QStringList volumeUnits = {"ml", "ul", "nl"};
    QRandomGenerator random(20261215);
    auto pick = [&random](const QStringList &list) { return list.at(random.bounded(list.size())); };
    auto close = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b)); };

    for (int plate = 0; plate < 500; ++plate) {
        const int n = 1 + random.bounded(96);
        const bool molar = random.bounded(2) == 1;
        Converter::molarMass = 1 + random.bounded(100000.0);
        DilutionInputs in;
        in.concentrationUnit = pick(molar ? molarUnits : massUnits);
        in.stockUnit = pick(random.bounded(2) ? molarUnits : massUnits);
        in.volumeUnit = pick(volumeUnits);
        in.stockConcentration = 0.01 + random.bounded(999999.0);
        double c = 0.01 + random.bounded(1000.0);
        for (int i = 0; i < n; ++i) {
            in.wellNames.append(QStringLiteral("W%1").arg(i));
            in.concentrations.append(c);
            in.wellVolumes.append(1 + random.bounded(500.0));
            c *= 0.3 + random.bounded(0.7);
        }
        const DilutionPlan plan = planDilution(in);
        const QString context = QStringLiteral("plate %1, n %2").arg(plate).arg(n);
        // Each step carries the rounding of the one before, scaled by the
        // dilution ratio, so the last well is exact up to that condition.
        double substance = 0;
        for (int i = 0; i < n; ++i)
            substance += in.concentrations.at(i) * in.wellVolumes.at(i);
        const double tolerance = 64 * n * std::numeric_limits<double>::epsilon() * substance
                / in.concentrations.at(n - 1);
        QVERIFY2(std::abs(plan.steps.at(n - 1).prepared - in.wellVolumes.at(n - 1)) <= tolerance,
                 qPrintable(context + QStringLiteral(": %1 for %2").arg(plan.steps.at(n - 1).prepared).arg(in.wellVolumes.at(n - 1))));
        for (int i = 0; i + 1 < n; ++i) {
            const double remaining = plan.steps.at(i).prepared - in.wellVolumes.at(i);
            QVERIFY2(close(remaining * in.concentrations.at(i), plan.steps.at(i + 1).prepared * in.concentrations.at(i + 1)),
                     qPrintable(context));
        }
        const double stockInCommon = Converter::convert(in.stockConcentration, in.stockUnit, plan.commonUnit);
        const double stockSubstance = Converter::toBaseVolume(plan.stockVolume, in.volumeUnit) * stockInCommon;
        QVERIFY2(close(stockSubstance, plan.totalSubstance), qPrintable(context));
        QVERIFY2(close(Converter::toBaseAmount(plan.totalAmount, plan.amountUnit), plan.totalSubstance),
                 qPrintable(context));
    }
}

// Rows read from a table laid out like the plate table, without a window:
// a blank (0) is part of the series, an empty cell is not; the highest
// concentration comes first, equal ones keep their order.
void ProcedureTest::gatheringKeepsBlanksAndSkipsEmptyCells()
{
    QStandardItemModel table(6, PlateColumn::Count);
    const QList<QPair<QString, QVariant>> cells = {
        {"A1", QVariant()}, {"A2", 0.0}, {"A3", QStringLiteral("25")}, {"A4", QString()}, {"A5", 25.0}, {"A6", 100.0}};
    for (int row = 0; row < cells.size(); ++row) {
        const QVariantList values = {cells.at(row).first, "d", "Lysozyme", "PBS", cells.at(row).second,
                                     "ng/ul", QVariant(), QVariant(), 50.0, "ul", 1000.0, "ng/ul"};
        for (int column = 0; column < PlateColumn::Count; ++column)
            table.setData(table.index(row, column), values.at(column));
        table.setData(table.index(row, PlateColumn::Well), 250.0, molarMassRole);
    }
    const QList<Series> found = ::findSeries(seriesRows(&table));
    QCOMPARE(found.size(), 1);
    const Series &series = found.first();
    QCOMPARE(series.inputs.wellNames, QStringList({"A6", "A3", "A5", "A2"}));
    QCOMPARE(series.inputs.concentrations, QList<double>({100, 25, 25, 0}));
    QCOMPARE(series.inputs.wellVolumes, QList<double>({50, 50, 50, 50}));
    QCOMPARE(series.inputs.concentrationUnit, QStringLiteral("ng/ul"));
    QCOMPARE(series.inputs.stockConcentration, 1000.0);
    QCOMPARE(series.molarMass, 250.0);
}

namespace {

// A row from "WELL NAME SAMPLE STOCK STOCKUNIT SERIESUNIT MOLARMASS CONC",
// with "-" for an empty cell.
SeriesRow row(const QString &text)
{
    const QStringList parts = text.split(' ');
    auto part = [&parts](int k) { return parts.at(k) == QLatin1String("-") ? QString() : parts.at(k); };
    SeriesRow row;
    row.well = part(0);
    row.dilutionName = part(1);
    row.sample = part(2);
    row.stockConcentration = part(3).toDouble();
    row.stockUnit = part(4);
    row.concentrationUnit = part(5);
    row.molarMass = part(6).toDouble();
    row.concentration = part(7).isEmpty() ? QVariant() : QVariant(part(7).toDouble());
    row.volumeUnit = QStringLiteral("ul");
    row.wellVolume = 100;
    return row;
}

} // namespace

// One definition of a series: rows are one series exactly when dilution
// name, sample, stock and its unit, series unit, volume unit and molar mass
// read the same; series come in the order of their first rows.
void ProcedureTest::findSeries_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("series"); // each series' wells, highest concentration first
    QTest::addColumn<QString>("refusal");    // of Calculate on all the rows

    QTest::newRow("one series, a blank and an empty well")
        << QStringList{"A1 d s 1000 ng/ul ng/ul 1000 10", "A2 d s 1000 ng/ul ng/ul 1000 -",
                       "A3 d s 1000 ng/ul ng/ul 1000 0", "A4 d s 1000 ng/ul ng/ul 1000 20"}
        << QStringList{"A4 A1 A3"} << QString();
    QTest::newRow("equal units, two dilution names")
        << QStringList{"A1 S1 s 1000 ng/ul ng/ul 1000 10", "A2 S2 s 1000 ng/ul ng/ul 1000 10",
                       "A3 S1 s 1000 ng/ul ng/ul 1000 20"}
        << QStringList{"A3 A1", "A2"}
        << "The selected wells hold more than one dilution name: S1, S2. Select the wells of one series.";
    QTest::newRow("one dilution name over two stocks")
        << QStringList{"A1 D s 1000 ng/ul ng/ul 1000 10", "A2 D s 2000 ng/ul ng/ul 1000 10",
                       "B1 D s 1000 ng/ul ng/ul 1000 20", "B2 D s 2000 ng/ul ng/ul 1000 20"}
        << QStringList{"B1 A1", "B2 A2"}
        << "The selected wells hold more than one stock: 1000 ng/ul, 2000 ng/ul. Select the wells of one series.";
    QTest::newRow("molar masses and units apart")
        << QStringList{"A1 d s 1 mM uM 500 10", "A2 d s 1 mM uM 600 10", "A3 d s 1 mM nM 500 10"}
        << QStringList{"A1", "A2", "A3"}
        << "The selected wells hold more than one series unit: uM, nM; molar mass: 500 g/mol, 600 g/mol. Select "
           "the wells of one series.";
    QTest::newRow("a later series first in plate order")
        << QStringList{"A1 late s 1000 ng/ul ng/ul 1000 -", "A2 early s 1000 ng/ul ng/ul 1000 5",
                       "A3 late s 1000 ng/ul ng/ul 1000 5"}
        << QStringList{"A2", "A3"}
        << "The selected wells hold more than one dilution name: early, late. Select the wells of one series.";
    QTest::newRow("no series") << QStringList{"A1 d s 1000 ng/ul ng/ul 1000 -"} << QStringList()
                               << "The selected wells hold no series. Apply a series to them first.";
}

void ProcedureTest::findSeries()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, series);
    QFETCH(QString, refusal);
    QList<SeriesRow> given;
    for (const QString &text : qAsConst(rows))
        given.append(row(text));
    const QList<Series> found = ::findSeries(given);
    QStringList wells;
    for (const Series &one : found)
        wells.append(one.inputs.wellNames.join(' '));
    QCOMPARE(wells, series);
    QCOMPARE(oneSeriesRefusal(given, found), refusal);
}

// The steps of a plan, worked by hand: the liquid prepared for each well,
// what is pipetted into it and what remains, and the buffer then added.
void ProcedureTest::planSteps_data()
{
    QTest::addColumn<DilutionInputs>("inputs");
    QTest::addColumn<QStringList>("steps"); // "WELL prepared pipetted remaining buffer"
    QTest::addColumn<double>("stockVolume");

    QTest::newRow("worked example")
        << workedExample()
        << QStringList{"A4 187.5 100 87.5 87.5", "A3 175 100 75 75", "A2 150 100 50 50", "A1 100 100 0 0"}
        << 18.75;
    // Duplicates at 20 and 10 ng/ul: 6000 ng from 150 ng/ul.
    QTest::newRow("replicates add no buffer between them")
        << DilutionInputs{{"A2", "B2", "A1", "B1"}, {20, 20, 10, 10}, {100, 100, 100, 100}, 150, "ng/ul", "ng/ul", "ul"}
        << QStringList{"A2 300 100 200 0", "B2 200 100 100 100", "A1 200 100 100 0", "B1 100 100 0 0"} << 40.0;
    QTest::newRow("a blank gets buffer only")
        << DilutionInputs{{"A2", "A1"}, {10, 0}, {100, 50}, 100, "ng/ul", "ng/ul", "ul"}
        << QStringList{"A2 100 100 0 0", "A1 0 50 -50 0"} << 10.0;
    // 18750 ng from 50 ng/ul is 375 ul: more than the 187.5 ul of the mix.
    DilutionInputs weak = workedExample();
    weak.stockConcentration = 50;
    QTest::newRow("weak stock keeps the steps")
        << weak << QStringList{"A4 187.5 100 87.5 87.5", "A3 175 100 75 75", "A2 150 100 50 50", "A1 100 100 0 0"}
        << 375.0;
}

void ProcedureTest::planSteps()
{
    QFETCH(DilutionInputs, inputs);
    QFETCH(QStringList, steps);
    QFETCH(double, stockVolume);
    const DilutionPlan plan = planDilution(inputs);
    // to the millionth of a ul: the last well's remainder is a rounding step from 0
    auto ul = [](double volume) { return QString::number(std::round(volume * 1e6) / 1e6 + 0.0); };
    QStringList made;
    for (const PlanStep &step : plan.steps) {
        made.append(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(step.well, ul(step.prepared), ul(step.pipetted), ul(step.remaining),
                                 ul(step.bufferAdded)));
    }
    QCOMPARE(made, steps);
    QCOMPARE(plan.stockVolume, stockVolume);
}

QTEST_GUILESS_MAIN(ProcedureTest)
#include "tst_procedure.moc"
