// The vehicle kept at one share in every well of a series and its
// controls, at the level of the core: the plan's operations carried out by
// a reckoning of this test's own, which knows only that the vehicle source
// is all vehicle, a stock holds its share and the buffer none.

#include "core/plan/proceduretext.h"
#include "core/file/experimentfile.h"
#include "core/outputs/exports.h"
#include "core/plan/benchplaces.h"
#include "core/plan/execution.h"
#include "core/plan/pipettingchecks.h"
#include "core/plan/planoperations.h"
#include "core/plan/seriesplan.h"
#include "core/plate/converter.h"
#include "core/plate/model.h"
#include "core/plate/platetable.h"

#include <QtTest>

Q_DECLARE_METATYPE(SeriesRow)

namespace {

// A dose-response from a highest concentration down by a factor, each
// point in replicate wells of row A on, then the controls, in uM from a
// stock in mM.
QList<SeriesRow> doseResponse(double stockMm, double highestUm, int points, int replicates, int controls,
                              double wellUl, double inStock, double inWells)
{
    QList<SeriesRow> rows;
    auto row = [&](double concentration, WellRole role) {
        SeriesRow made;
        const int k = rows.size();
        made.well = QString(QChar('A' + k / 9)) + QString::number(k % 9 + 1);
        made.concentration = concentration;
        made.wellVolume = wellUl;
        made.stockVolume = concentration / (stockMm * 1000) * wellUl;
        made.bufferVolume = wellUl - made.stockVolume;
        made.dilutionName = QStringLiteral("Compound 7");
        made.concentrationUnit = QStringLiteral("uM");
        made.volumeUnit = QStringLiteral("ul");
        made.stockConcentration = stockMm;
        made.stockUnit = QStringLiteral("mM");
        made.molarMass = 300;
        made.vehicle = QStringLiteral("DMSO");
        made.vehicleInStock = inStock;
        made.vehicleInWells = inWells;
        made.role = role;
        rows.append(made);
    };
    for (int point = 0; point < points; ++point) {
        for (int r = 0; r < replicates; ++r)
            row(highestUm / std::pow(3.0, point), WellRole::Sample);
    }
    for (int c = 0; c < controls; ++c)
        row(0, WellRole::Control);
    return rows;
}

// What a container holds, reckoned here.
struct Held
{
    double volume = 0, vehicle = 0;
};

// Carries the operations out: sources give their share of vehicle, every
// other place passes on what it holds in proportion.
QHash<Place, Held> reckon(const LiquidOperations &operations, double inStock)
{
    QHash<Place, Held> held;
    for (const LiquidOperation &operation : operations) {
        if (operation.kind == LiquidOperation::Kind::Mix)
            continue;
        double vehicle = 0;
        const BenchPlaces::Role from = BenchPlaces::roleOf(operation.source.rack);
        if (from == BenchPlaces::Role::Vehicle)
            vehicle = operation.volume;
        else if (from == BenchPlaces::Role::Stock)
            vehicle = operation.volume * inStock;
        else if (from != BenchPlaces::Role::Buffer) {
            Held &source = held[operation.source];
            vehicle = source.vehicle * operation.volume / source.volume;
            source.vehicle -= vehicle;
            source.volume -= operation.volume;
        }
        held[operation.destination].volume += operation.volume;
        held[operation.destination].vehicle += vehicle;
    }
    return held;
}

} // namespace

class VehicleTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyWellAtItsShare_data();
    void everyWellAtItsShare();
    void shareOutOfReach_data();
    void shareOutOfReach();
    void directOperationsKeepTheShareOrSayWhy_data();
    void directOperationsKeepTheShareOrSayWhy();
    void executionFindsAWellOffItsShare();
    void exportsNameTheControls_data();
    void exportsNameTheControls();
    void fileKeepsTheVehicleWhereAWellHoldsIt();
};

void VehicleTest::init()
{
    Converter converter;
}

void VehicleTest::everyWellAtItsShare_data()
{
    QTest::addColumn<QList<SeriesRow>>("rows");
    QTest::addColumn<QStringList>("lines"); // lines the procedure holds

    QTest::newRow("10 mM in DMSO, 0.5% in 50 ul, 8 points 1:3 in triplicate, 2 controls")
        << doseResponse(10, 10, 8, 3, 2, 50, 100, 0.5)
        << QStringList{"25.)Pipette 50ulof the diluent for the wells to well C7",
                       "26.)Pipette 50ulof the diluent for the wells to well C8"};
    QTest::newRow("a stock in 50% vehicle, 1% in the wells")
        << doseResponse(10, 30, 6, 2, 1, 100, 50, 1) << QStringList();
    QTest::newRow("a stock pre-diluted in its own share of vehicle")
        << doseResponse(100, 0.1, 4, 1, 2, 50, 100, 0.5)
        << QStringList{"Prepare the diluent for the mix (0.499899% DMSO): mix 0.5ul of DMSO with 99.5201ul of buffer.",
                       "Pre-dilute the stock 1:1000: mix 0.5ul of stock solution with 499.5ul of the diluent for the "
                       "wells to get 0.1mM."};
    QTest::newRow("a top level at the wells' share needs no vehicle in its diluent")
        << doseResponse(10, 50, 3, 1, 1, 100, 100, 0.5) << QStringList();
}

// Every well, controls included, ends at the wells' share within 1%, as
// planned and as each output prints the plan, and the checks agree.
void VehicleTest::everyWellAtItsShare()
{
    QFETCH(QList<SeriesRow>, rows);
    QFETCH(QStringList, lines);
    const PipettingLimits limits;
    const QList<Series> series = findSeries(rows);
    QCOMPARE(series.size(), 1);
    const SeriesPlan planned = planOneSeries(series.first(), limits);
    QVERIFY(planned.plan.hasVehicle());
    const double share = rows.first().vehicleInWells / 100;
    const double inStock = rows.first().vehicleInStock / 100;
    for (PlanOutput output : {PlanOutput::Procedure, PlanOutput::TransferList, PlanOutput::Worklist}) {
        const QHash<Place, Held> held = reckon(asPrinted(planned.operations, output, "ul"), inStock);
        for (const SeriesRow &row : rows) {
            const Held well = held.value(BenchPlaces::well(row.well));
            QVERIFY2(std::abs(well.volume - row.wellVolume) <= 0.01 * row.wellVolume, qPrintable(row.well));
            QVERIFY2(std::abs(well.vehicle / well.volume - share) <= 0.01 * share,
                     qPrintable(QStringLiteral("%1 at %2%").arg(row.well).arg(100 * well.vehicle / well.volume)));
        }
    }
    const QStringList findings = findingTexts(checkSeries(planned, limits));
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
    const QString procedure = procedureText(planned.series.inputs, planned.plan);
    for (const QString &line : lines)
        QVERIFY2(procedure.contains(line), qPrintable(procedure));
}

void VehicleTest::shareOutOfReach_data()
{
    QTest::addColumn<QList<SeriesRow>>("rows");
    QTest::addColumn<QString>("finding");
    QTest::newRow("below what the stock brings to the top well")
        << doseResponse(10, 100, 4, 1, 0, 50, 100, 0.5)
        << "Compound 7, A1: 0.5% DMSO in the wells is below the 1% that the stock alone brings to the highest "
           "concentration";
    // A share a hundredth under what the stock brings is as out of reach.
    QTest::newRow("1% under what the stock brings")
        << doseResponse(10, 100, 4, 1, 0, 50, 100, 0.99)
        << "Compound 7, A1: 0.99% DMSO in the wells is below the 1% that the stock alone brings to the highest "
           "concentration";
    QTest::newRow("a stock weaker than the series, said once and in units")
        << doseResponse(0.005, 10, 4, 1, 0, 50, 100, 0.5)
        << "Compound 7, A1: the stock (0.005 mM) cannot reach the highest concentration (10 uM)";
    QTest::newRow("above the stock's share")
        << doseResponse(10, 10, 4, 1, 0, 50, 50, 60)
        << "Compound 7, A1: 60% DMSO in the wells is above the 50% of the stock";
}

void VehicleTest::shareOutOfReach()
{
    QFETCH(QList<SeriesRow>, rows);
    QFETCH(QString, finding);
    const QStringList found = findingTexts(checkPlateSeries(findSeries(rows).first(), PipettingLimits()));
    QCOMPARE(found.value(0), finding);
    // one fault, one finding: no second one of the share in other words
    QCOMPARE(found.filter(" in the wells is ").size(), finding.contains(" in the wells is ") ? 1 : 0);
}

void VehicleTest::directOperationsKeepTheShareOrSayWhy_data()
{
    QTest::addColumn<QList<SeriesRow>>("rows");
    QTest::addColumn<QStringList>("findings"); // none: the direct files are written and must execute
    QTest::newRow("1 mM in DMSO, 5% in 100 ul, 2 points 1:3, a control")
        << doseResponse(1, 30, 2, 1, 1, 100, 100, 5) << QStringList();
    QTest::newRow("a stock in 50% vehicle, 2% in 100 ul, in duplicate, 2 controls")
        << doseResponse(1, 30, 2, 2, 2, 100, 50, 2) << QStringList();
    QTest::newRow("the vehicle a well lacks is below the minimum")
        << doseResponse(1, 10, 1, 1, 0, 100, 100, 1.3)
        << QStringList{"Compound 7, A1: 0.3 ul of DMSO is below the minimum pipetting volume of 0.5 ul"};
    QTest::newRow("a share below what the stock brings")
        << doseResponse(1, 10, 1, 1, 1, 100, 100, 0.5)
        << QStringList{"Compound 7, A1: 0.5% DMSO in the wells is below the 1% that the stock alone brings to the "
                       "highest concentration"};
}

// Each well straight from the stock, the vehicle and the buffer ends at the
// wells' share as the transfer list and the worklist print it; where it
// cannot, the direct files are refused with the reason.
void VehicleTest::directOperationsKeepTheShareOrSayWhy()
{
    QFETCH(QList<SeriesRow>, rows);
    QFETCH(QStringList, findings);
    const PipettingLimits limits;
    const SeriesPlan planned = planOneSeries(findSeries(rows).first(), limits);
    QCOMPARE(findingTexts(checkDirect(planned, limits)), findings);
    if (!findings.isEmpty())
        return;
    const double share = rows.first().vehicleInWells / 100;
    for (PlanOutput output : {PlanOutput::TransferList, PlanOutput::Worklist}) {
        const QHash<Place, Held> held =
                reckon(asPrinted(planned.directOperations, output, "ul"), rows.first().vehicleInStock / 100);
        for (const SeriesRow &row : rows) {
            const Held well = held.value(BenchPlaces::well(row.well));
            QVERIFY2(std::abs(well.volume - row.wellVolume) <= 0.01 * row.wellVolume, qPrintable(row.well));
            QVERIFY2(std::abs(well.vehicle / well.volume - share) <= 0.01 * share,
                     qPrintable(QStringLiteral("%1 at %2%").arg(row.well).arg(100 * well.vehicle / well.volume)));
        }
    }
}

// A control made with plain buffer, its vehicle forgotten.
void VehicleTest::executionFindsAWellOffItsShare()
{
    const Place a1 = BenchPlaces::well("A1");
    const QHash<Place, WellTarget> targets{{a1, {BenchPlaces::stock(0), 0, 100, 0.005, 1}}};
    const LiquidOperations operations{{LiquidOperation::Kind::Transfer, BenchPlaces::buffer(), a1, 100}};
    QStringList found;
    for (const ExecutionFault &fault : executeOperations(operations, targets, PipettingLimits()))
        found.append(fault.text);
    QCOMPARE(found, QStringList{"well A1 ends at 0% vehicle instead of 0.5%"});
}

void VehicleTest::exportsNameTheControls_data()
{
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<int>("controls");
    QTest::addColumn<QString>("header"); // after the molar mass
    QTest::addColumn<QString>("lastWell");
    QTest::newRow("a vehicle and controls") << true << 2 << ",Vehicle,Vehicle in stock (%),Vehicle in wells (%),Role"
                                            << "A6,Compound 7,,,0,uM,0,50,50,ul,10,mM,300,DMSO,100,0.5,control";
    QTest::newRow("a vehicle alone") << true << 0 << ",Vehicle,Vehicle in stock (%),Vehicle in wells (%)"
                                     << "A4,Compound 7,,,0.37037,uM,0.00185185,49.9981,50,ul,10,mM,300,DMSO,100,0.5";
    QTest::newRow("controls as plain blanks") << false << 1 << ",Role"
                                              << "A5,Compound 7,,,0,uM,0,50,50,ul,10,mM,300,control";
    QTest::newRow("neither: the columns of every earlier plate") << false << 0 << QString()
                                                                 << "A4,Compound 7,,,0.37037,uM,0.00185185,49.9981,50,ul,10,mM,300";
}

// The well list gains the vehicle's columns and the role only where a
// well holds them; the report's table of wells names the controls.
void VehicleTest::exportsNameTheControls()
{
    QFETCH(bool, vehicle);
    QFETCH(int, controls);
    QFETCH(QString, header);
    QFETCH(QString, lastWell);
    QList<SeriesRow> rows = doseResponse(10, 10, 4, 1, controls, 50, 100, 0.5);
    for (SeriesRow &row : rows) {
        if (!vehicle)
            row.vehicle.clear();
    }
    const QStringList lines = QString::fromUtf8(wellListCsv(rows)).split("\r\n");
    QCOMPARE(lines.first(), "Well,Dilution name,Sample,Buffer,Concentration,Concentration unit,Stock volume,"
                            "Buffer volume,Well volume,Volume unit,Stock concentration,Stock unit,Molar mass"
                            + header);
    QCOMPARE(lines.at(lines.size() - 2), lastWell);

    Report report;
    report.rows = rows;
    report.plans = planSeries(findSeries(rows), report.limits);
    const QString html = reportContent(report).html;
    for (int k = 0; k < rows.size(); ++k) {
        const QString named = rows.at(k).isControl() ? QStringLiteral("<td>A%1 (control)</td>").arg(k + 1)
                                                     : QStringLiteral("<td>A%1</td>").arg(k + 1);
        QVERIFY2(html.contains(named), qPrintable(named));
    }
}

// The vehicle, its shares and the role follow the molar mass, and only in
// the wells that hold them; they read back as they were written.
void VehicleTest::fileKeepsTheVehicleWhereAWellHoldsIt()
{
    Model model(nullptr);
    PlateTable *table = model.createPlateTable(nullptr);
    const QList<QPair<int, QVariant>> cells = {{PlateColumn::Concentration, 0.0},
                                               {PlateColumn::Vehicle, "DMSO"},
                                               {PlateColumn::VehicleInStock, 100.0},
                                               {PlateColumn::VehicleInWells, 0.5},
                                               {PlateColumn::Role, controlRole}};
    for (const auto &cell : cells)
        table->setData(table->index(0, cell.first), cell.second);
    const QStringList keys = experimentKeys(model.columnKeys());
    const QByteArray bytes = experimentBytes(table, keys, PipettingLimits());
    QVERIFY(bytes.contains(" Molar_mass=\"\" Vehicle=\"DMSO\" Vehicle_in_stock=\"100\" Vehicle_in_wells=\"0.5\" "
                           "Role=\"control\"/>\n <Well Well=\"A2\""));
    QVERIFY(bytes.contains("Stock_conc_units=\"\" Molar_mass=\"\"/>\n <Well Well=\"A3\""));
    ExperimentContent content;
    QString error;
    QVERIFY2(readExperiment(bytes, keys, &content, &error), qPrintable(error));
    const WellRecord &a1 = content.records.first();
    QCOMPARE(a1.cells.mid(PlateColumn::Vehicle), QStringList({"DMSO", "100", "0.5", "control"}));
    QCOMPARE(content.records.at(1).cells.mid(PlateColumn::Vehicle), QStringList({"", "", "", ""}));
    delete table;
}

QTEST_GUILESS_MAIN(VehicleTest)
#include "tst_vehicle.moc"
