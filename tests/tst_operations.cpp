// The plan as a liquid handler carries it out, at the level of the core:
// the executor that proves every output finds what goes wrong, and each
// fault ever found in a plan has its case, worked by hand.

#include "core/plan/proceduretext.h"
#include "core/plan/benchplaces.h"
#include "core/plate/converter.h"
#include "core/plan/dilutionplan.h"
#include "core/plan/execution.h"
#include "core/outputs/exports.h"
#include "core/plan/pipettesteps.h"
#include "core/plan/pipettingchecks.h"
#include "core/plan/seriesplan.h"
#include "core/plate/wellnames.h"

#include <QtTest>

Q_DECLARE_METATYPE(DilutionInputs)
Q_DECLARE_METATYPE(PipettingLimits)
Q_DECLARE_METATYPE(LiquidOperations)
Q_DECLARE_METATYPE(QList<PipetteRange>)

namespace {

LiquidOperation transfer(const Place &from, const Place &to, double ul)
{
    return {LiquidOperation::Kind::Transfer, from, to, ul};
}

LiquidOperation mix(const Place &tube, double ul)
{
    return {LiquidOperation::Kind::Mix, tube, tube, ul};
}

// One series of the given wells, as the plate would hold it.
Series seriesOf(const DilutionInputs &in)
{
    QList<SeriesRow> rows;
    for (int i = 0; i < in.wellNames.size(); ++i) {
        SeriesRow row;
        row.well = in.wellNames.at(i);
        row.concentration = in.concentrations.at(i);
        row.wellVolume = in.wellVolumes.at(i);
        row.stockVolume = in.concentrations.at(i) / in.stockConcentration * in.wellVolumes.at(i);
        row.bufferVolume = row.wellVolume - row.stockVolume;
        row.dilutionName = QStringLiteral("d");
        row.concentrationUnit = in.concentrationUnit;
        row.volumeUnit = in.volumeUnit;
        row.stockConcentration = in.stockConcentration;
        row.stockUnit = in.stockUnit;
        row.molarMass = 1000;
        row.vehicle = in.vehicle;
        row.vehicleInStock = in.vehicleInStock;
        row.vehicleInWells = in.vehicleInWells;
        rows.append(row);
    }
    return findSeries(rows).value(0);
}

} // namespace

class OperationsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void executorFindsWhatGoesWrong_data();
    void executorFindsWhatGoesWrong();
    void faultsOfThePast_data();
    void faultsOfThePast();
    void directTransfersOfEachWell();
    void racksRollOverAfter96Series();
    void racksOfTheirTypesPlaces();
    void volumesWithinPipettes_data();
    void volumesWithinPipettes();
};

void OperationsTest::init()
{
    Converter converter;
}

// Operations written by hand, each with the one thing wrong in them.
void OperationsTest::executorFindsWhatGoesWrong_data()
{
    QTest::addColumn<LiquidOperations>("operations");
    QTest::addColumn<double>("deadVolume");
    QTest::addColumn<double>("shareOfStock"); // the target of well A1, of 100 ul
    QTest::addColumn<QStringList>("faults");
    const Place stock = BenchPlaces::stock(0);
    const Place buffer = BenchPlaces::buffer();
    const Place tube = BenchPlaces::mixingTube(0);
    const Place a1 = BenchPlaces::well("A1");

    QTest::newRow("a well made right")
        << LiquidOperations{transfer(stock, tube, 20), transfer(buffer, tube, 180), mix(tube, 100),
                            transfer(tube, a1, 100)}
        << 0.0 << 0.1 << QStringList();
    QTest::newRow("drawn into the dead volume")
        << LiquidOperations{transfer(stock, tube, 12), transfer(buffer, tube, 108), mix(tube, 60),
                            transfer(tube, a1, 100)}
        << 30.0 << 0.1
        << QStringList{"100 ul drawn from Mix A1, which holds 120 ul with a dead volume of 30 ul",
                       "well A1 ends with 0 ul instead of 100 ul"};
    QTest::newRow("drawn before it was mixed")
        << LiquidOperations{transfer(stock, tube, 20), transfer(buffer, tube, 180), transfer(tube, a1, 100)}
        << 0.0 << 0.1 << QStringList{"Mix A1 is drawn from before it was mixed"};
    QTest::newRow("a well over its capacity")
        << LiquidOperations{transfer(stock, a1, 10), transfer(buffer, a1, 390)} << 0.0 << 0.025
        << QStringList{"Plate A1 holds 400 ul, above its capacity of 360 ul",
                       "well A1 ends with 400 ul instead of 100 ul"};
    QTest::newRow("a level made from a remainder below the minimum")
        << LiquidOperations{transfer(stock, tube, 100.2), transfer(tube, a1, 100), transfer(buffer, tube, 9.8)}
        << 0.0 << 1.0
        << QStringList{"liquid is added to 0.2 ul of Mix A1, a remainder below the minimum pipetting volume of "
                       "0.5 ul"};
    QTest::newRow("a blank holding stock")
        << LiquidOperations{transfer(stock, a1, 1), transfer(buffer, a1, 99)} << 0.0 << 0.0
        << QStringList{"blank well A1 ends holding stock"};
    QTest::newRow("a well off its concentration")
        << LiquidOperations{transfer(stock, a1, 10), transfer(buffer, a1, 90)} << 0.0 << 0.2
        << QStringList{"well A1 ends at 50% of its target concentration"};
    // The execution's tolerance is 1% of the target: 2% off is a fault,
    // 0.9% is not.
    QTest::newRow("a well 2% off its concentration")
        << LiquidOperations{transfer(stock, a1, 10.2), transfer(buffer, a1, 89.8)} << 0.0 << 0.1
        << QStringList{"well A1 ends at 102% of its target concentration"};
    QTest::newRow("a well 0.9% off its concentration")
        << LiquidOperations{transfer(stock, a1, 10.09), transfer(buffer, a1, 89.91)} << 0.0 << 0.1 << QStringList();
    QTest::newRow("a place off its rack")
        << LiquidOperations{transfer(stock, a1, 10), transfer(buffer, a1, 90), transfer(buffer, {"Mix", "I1"}, 10)}
        << 0.0 << 0.1 << QStringList{"Mix I1 is not a place of its rack"};
    QTest::newRow("a draw below the minimum")
        << LiquidOperations{transfer(stock, a1, 0.2), transfer(buffer, a1, 99.8)} << 0.0 << 0.002
        << QStringList{"0.2 ul drawn from Stock A1 is below the minimum pipetting volume of 0.5 ul"};
    QTest::newRow("a well in no plan")
        << LiquidOperations{transfer(stock, a1, 10), transfer(buffer, a1, 90), transfer(buffer, BenchPlaces::well("B1"), 10)}
        << 0.0 << 0.1 << QStringList{"well B1 is in no plan and receives 10 ul"};
    // Printed volumes leave a remainder kept at the minimum a rounding of
    // the volumes through the tube under it, and that is the minimum; a
    // remainder further under it is not.
    const Place waste = BenchPlaces::waste();
    QTest::newRow("a remainder a rounding under the minimum")
        << LiquidOperations{transfer(buffer, tube, 100.49996), transfer(tube, a1, 100), transfer(buffer, tube, 10)}
        << 0.0 << 0.0 << QStringList();
    QTest::newRow("a remainder further under the minimum")
        << LiquidOperations{transfer(buffer, tube, 100.49), transfer(tube, a1, 100), transfer(buffer, tube, 10)}
        << 0.0 << 0.0
        << QStringList{"liquid is added to 0.49 ul of Mix A1, a remainder below the minimum pipetting volume of "
                       "0.5 ul"};
    // A draw a rounding into the dead volume takes what is there; one that
    // would take half a ul of a 1 ul dead volume is a fault.
    QTest::newRow("a draw a rounding into the dead volume")
        << LiquidOperations{transfer(buffer, tube, 129.9995), transfer(tube, a1, 100)} << 30.0 << 0.0
        << QStringList();
    QTest::newRow("a draw half a ul into the dead volume")
        << LiquidOperations{transfer(buffer, tube, 100.5), transfer(tube, a1, 100)} << 1.0 << 0.0
        << QStringList{"100 ul drawn from Mix A1, which holds 100.5 ul with a dead volume of 1 ul",
                       "well A1 ends with 0 ul instead of 100 ul"};
    QTest::newRow("a mix into the dead volume")
        << LiquidOperations{transfer(buffer, tube, 100), mix(tube, 80), transfer(tube, a1, 70), transfer(buffer, a1, 30)}
        << 30.0 << 0.0 << QStringList{"80 ul drawn from Mix A1, which holds 100 ul with a dead volume of 30 ul"};
    QTest::newRow("a tube over its capacity")
        << LiquidOperations{transfer(buffer, tube, 1600), mix(tube, 800), transfer(tube, a1, 100)} << 0.0 << 0.0
        << QStringList{"Mix A1 holds 1600 ul, above its capacity of 1500 ul"};
    QTest::newRow("a draw from the waste")
        << LiquidOperations{transfer(buffer, waste, 100), transfer(waste, a1, 100)} << 0.0 << 0.0
        << QStringList{"Waste A1 to Plate A1 goes to no place on the bench",
                       "well A1 ends with 0 ul instead of 100 ul"};
    QTest::newRow("a rack off the bench")
        << LiquidOperations{transfer(stock, {"Stock0", "A1"}, 10)} << 0.0 << 0.1
        << QStringList{"Stock A1 to Stock0 A1 goes to no place on the bench",
                       "well A1 ends with 0 ul instead of 100 ul"};
}

void OperationsTest::executorFindsWhatGoesWrong()
{
    QFETCH(LiquidOperations, operations);
    QFETCH(double, deadVolume);
    QFETCH(double, shareOfStock);
    QFETCH(QStringList, faults);
    PipettingLimits limits;
    limits.deadVolume = deadVolume;
    const QHash<Place, WellTarget> targets{{BenchPlaces::well("A1"), {BenchPlaces::stock(0), shareOfStock, 100}}};
    QStringList found;
    for (const ExecutionFault &fault : executeOperations(operations, targets, limits))
        found.append(fault.text);
    QCOMPARE(found, faults);
}

// Each fault once found in accepted plans, worked by hand: what the plan
// now does (its transfer list, mixes included, and where it matters its
// procedure), and what the checks say of it.
void OperationsTest::faultsOfThePast_data()
{
    QTest::addColumn<DilutionInputs>("inputs");
    QTest::addColumn<PipettingLimits>("limits");
    QTest::addColumn<QStringList>("transfers"); // the rows of the transfer list after its header
    QTest::addColumn<QStringList>("procedure"); // lines the procedure holds
    QTest::addColumn<QStringList>("findings");
    const PipettingLimits standard;

    // 500 ng in 50 ul from 100 ng/ul: 5 ul of stock. The two blanks come
    // from the buffer: the tube is empty after E1.
    QTest::newRow("blanks are served from the buffer")
        << DilutionInputs{{"E1", "E2", "E3"}, {10, 0, 0}, {50, 40, 40}, 100, "ng/ul", "ng/ul", "ul"} << standard
        << QStringList{"Stock,A1,Mix,A1,5", "Buffer,A1,Mix,A1,45", "Mix,A1,Mix,A1,25", "Mix,A1,Plate,E1,50",
                       "Buffer,A1,Plate,E2,40", "Buffer,A1,Plate,E3,40"}
        << QStringList{"2.)Pipette 40ulof buffer to well E2", "3.)Pipette 40ulof buffer to well E3"}
        << QStringList();
    QTest::newRow("a one-well series is pipetted")
        << DilutionInputs{{"C1"}, {50}, {80}, 1000, "ng/ul", "ng/ul", "ul"} << standard
        << QStringList{"Stock,A1,Mix,A1,4", "Buffer,A1,Mix,A1,76", "Mix,A1,Mix,A1,40", "Mix,A1,Plate,C1,80"}
        << QStringList{"1.)Pipette 80ul to well C1"} << QStringList();
    // The second level, 1400 ul and the 200 ul dead volume, does not fit
    // the tube (nor does the 2000 ul that the 200 ul kept of the first
    // level make before 400 ul go to waste).
    PipettingLimits bigDeadVolume;
    bigDeadVolume.deadVolume = 200;
    bigDeadVolume.wellCapacity = 2000;
    QTest::newRow("every level is compared with the tube")
        << DilutionInputs{{"A1", "A2"}, {100, 10}, {10, 1400}, 1000, "ng/ul", "ng/ul", "ul"} << bigDeadVolume
        << QStringList() << QStringList()
        << QStringList{"d, A1: 2000 ul liquid diluted after the well is above the mixing-tube capacity of 1500 ul",
                       "d, A2: 1600 ul liquid prepared for the well is above the mixing-tube capacity of 1500 ul"};
    // 1:10 with a 30 ul dead volume: each level is 130 ul; the remainder
    // of 30 ul makes 300 ul, of which 170 ul are discarded.
    PipettingLimits thirty;
    thirty.deadVolume = 30;
    QTest::newRow("the dead volume stays under every level")
        << DilutionInputs{{"W1", "W2", "W3"}, {100, 10, 1}, {100, 100, 100}, 1000, "ng/ul", "ng/ul", "ul"} << thirty
        << QStringList{"Stock,A1,Mix,A1,13", "Buffer,A1,Mix,A1,117", "Mix,A1,Mix,A1,65", "Mix,A1,Plate,W1,100",
                       "Buffer,A1,Mix,A1,270", "Mix,A1,Mix,A1,150", "Mix,A1,Waste,A1,170", "Mix,A1,Plate,W2,100",
                       "Buffer,A1,Mix,A1,270", "Mix,A1,Mix,A1,150", "Mix,A1,Waste,A1,170", "Mix,A1,Plate,W3,100"}
        << QStringList{"1.) Pipette100ul of liquid to well W1. Add 270ul of buffer to the remaining 30ul.",
                       "You now have 300ul of liquid. Shake rattle and roll! ",
                       "Discard 170ul of it to waste: 130ul stay for the rest of the dilutions."}
        << QStringList();
    // The worked example with a 20 ul dead volume: levels of 190, 180, 160
    // and 120 ul. From 100,000 ng/ul the mix takes 0.19 ul, too little: the
    // stock is diluted 1:10, and the stage holds the 1.9 ul the mix takes
    // and its own dead volume, 2.19 ul of stock in 21.9 ul.
    PipettingLimits twenty;
    twenty.deadVolume = 20;
    QTest::newRow("a pre-dilution keeps its dead volume and feeds the mix")
        << DilutionInputs{{"A4", "A3", "A2", "A1"}, {100, 50, 25, 12.5}, {100, 100, 100, 100}, 100000, "ng/ul",
                          "ng/ul", "ul"}
        << twenty
        << QStringList{"Stock,A1,Predilution,A1,2.19", "Buffer,A1,Predilution,A1,19.71",
                       "Predilution,A1,Predilution,A1,1.9", "Predilution,A1,Mix,A1,1.9", "Buffer,A1,Mix,A1,188.1",
                       "Mix,A1,Mix,A1,95", "Mix,A1,Plate,A4,100", "Buffer,A1,Mix,A1,90", "Mix,A1,Mix,A1,90",
                       "Mix,A1,Plate,A3,100", "Buffer,A1,Mix,A1,80", "Mix,A1,Mix,A1,80", "Mix,A1,Plate,A2,100",
                       "Buffer,A1,Mix,A1,60", "Mix,A1,Mix,A1,60", "Mix,A1,Plate,A1,100"}
        << QStringList{"Pre-dilute the stock 1:10: mix 2.19ul of stock solution with 19.71ul of buffer to get "
                       "10000ng/ul.",
                       "Total stock consumption for this dilution is: 219000ng",
                       "You will need  1.9ul of the last pre-dilution."}
        << QStringList();
    // 100 ul at 100 ng/ul leave 0.1 ul for 100 ul at 0.1 ng/ul: kept at
    // 0.5 ul instead, which makes 500 ul, of which 400 ul go to waste.
    QTest::newRow("no level is made from a remainder below the minimum")
        << DilutionInputs{{"B1", "B2"}, {100, 0.1}, {100, 100}, 1000, "ng/ul", "ng/ul", "ul"} << standard
        << QStringList{"Stock,A1,Mix,A1,10.05", "Buffer,A1,Mix,A1,90.45", "Mix,A1,Mix,A1,50.25",
                       "Mix,A1,Plate,B1,100", "Buffer,A1,Mix,A1,499.5", "Mix,A1,Mix,A1,250", "Mix,A1,Waste,A1,400",
                       "Mix,A1,Plate,B2,100"}
        << QStringList{"1.) Pipette100ul of liquid to well B1. Add 499.5ul of buffer to the remaining 0.5ul."}
        << QStringList();
    // 199 ul at 100 ng/ul: 19.9 ul of stock. A1 leaves 99 ul, and 1 ul of
    // buffer makes the 100 ul at 99 ng/ul of A2: a small addition is
    // pipetted like any other.
    QTest::newRow("a buffer addition of 1 ul is pipetted")
        << DilutionInputs{{"A1", "A2"}, {100, 99}, {100, 100}, 1000, "ng/ul", "ng/ul", "ul"} << standard
        << QStringList{"Stock,A1,Mix,A1,19.9", "Buffer,A1,Mix,A1,179.1", "Mix,A1,Mix,A1,99.5", "Mix,A1,Plate,A1,100",
                       "Buffer,A1,Mix,A1,1", "Mix,A1,Mix,A1,50", "Mix,A1,Plate,A2,100"}
        << QStringList{"1.) Pipette100ul of liquid to well A1. Add 1ul of buffer to the remaining 99ul."}
        << QStringList();
    // In ml: 80 ul at 50 ng/ul and the 100 ul dead volume make 180 ul of
    // mix, 0.09 ul of a 100,000 ng/ul stock. Diluted 1:10 the stock would
    // be 0.9 ul, and its stage 100.9 ul with the dead volume: more than the
    // 100 ul tube, so there is no pre-dilution, and none is proposed
    // (0.1009 ml fits only if ml are taken for ul).
    PipettingLimits smallTube;
    smallTube.tubeCapacity = 100;
    smallTube.deadVolume = 100;
    QTest::newRow("a pre-dilution stage in ml is compared with the tube in ul")
        << DilutionInputs{{"C1"}, {50}, {0.08}, 100000, "ng/ul", "ng/ul", "ml"} << smallTube << QStringList()
        << QStringList{"Total stock consumption for this dilution is: 9000ng",
                       "You will need  0.00009ml of stock solution."}
        << QStringList{"d, mixing tube (C1): 0.09 ul of stock for the mix is below the minimum pipetting volume of "
                       "0.5 ul",
                       "d, mixing tube (C1): 180 ul mixed is above the mixing-tube capacity of 100 ul"};
    // 100, 10 and 1 ng/ul from 1000 ng/ul at 10% DMSO: levels of 111, 110
    // and 100 ul; the 11.1 ul of stock bring the mix's DMSO, so the mix's
    // diluent is 99.9 ul of buffer. The wells' diluent serves 99 ul after
    // A1 and 90 ul after A2, 189 ul: more than a 150 ul tube, it is made
    // in two (B1 and C1 of the diluent rack, after the mix's A1), each
    // mixed before it is first drawn from.
    PipettingLimits smallTubes;
    smallTubes.tubeCapacity = 150;
    QTest::newRow("a wells' diluent larger than a tube is made in two")
        << DilutionInputs{{"A1", "A2", "A3"}, {100, 10, 1}, {100, 100, 100}, 1000, "ng/ul", "ng/ul", "ul", "DMSO",
                          100, 10}
        << smallTubes
        << QStringList{"Buffer,A1,Diluent,A1,99.9", "Vehicle,A1,Diluent,B1,9.9", "Buffer,A1,Diluent,B1,89.1",
                       "Vehicle,A1,Diluent,C1,9", "Buffer,A1,Diluent,C1,81", "Stock,A1,Mix,A1,11.1",
                       "Diluent,A1,Mix,A1,99.9", "Mix,A1,Mix,A1,55.5", "Mix,A1,Plate,A1,100",
                       "Diluent,B1,Diluent,B1,49.5", "Diluent,B1,Mix,A1,99", "Mix,A1,Mix,A1,55",
                       "Mix,A1,Plate,A2,100", "Diluent,C1,Diluent,C1,45", "Diluent,C1,Mix,A1,90",
                       "Mix,A1,Mix,A1,50", "Mix,A1,Plate,A3,100"}
        << QStringList{"Prepare tube 2 of 2 of the diluent for the wells (10% DMSO): mix 9ul of DMSO with 81ul of "
                       "buffer.",
                       "Take the diluent for the wells from its tube 2 from here on."}
        << QStringList();
    // 998 ng/ul from 1000 ng/ul: the mix's buffer is 0.2% of it, so the
    // mix is made 250 ul (249.5 ul of stock and 0.5 ul of buffer). In one
    // tube its 150 ul remainder, diluted 1:10 for 99.8 ng/ul, would be
    // 1500 ul before 1400 ul go to waste: more than a 1000 ul tube. Made
    // in a tube of its own (B1 after A1), A2 takes 10 ul of the first and
    // 90 ul of buffer, and the surplus stays in the first tube.
    PipettingLimits litreTube;
    litreTube.tubeCapacity = 1000;
    QTest::newRow("levels that do not fit one tube are made one a tube")
        << DilutionInputs{{"A1", "A2"}, {998, 99.8}, {100, 100}, 1000, "ng/ul", "ng/ul", "ul"} << litreTube
        << QStringList{"Stock,A1,Mix,A1,249.5", "Buffer,A1,Mix,A1,0.5", "Mix,A1,Mix,A1,125", "Mix,A1,Plate,A1,100",
                       "Mix,A1,Mix,B1,10", "Buffer,A1,Mix,B1,90", "Mix,B1,Mix,B1,50", "Mix,B1,Plate,A2,100"}
        << QStringList{"1.) Pipette100ul of liquid to well A1. Transfer 10ul of it to tube 2 and add 90ul of buffer.",
                       "You now have 100ul of liquid in tube 2. Shake rattle and roll! "}
        << QStringList();
}

void OperationsTest::faultsOfThePast()
{
    QFETCH(DilutionInputs, inputs);
    QFETCH(PipettingLimits, limits);
    QFETCH(QStringList, transfers);
    QFETCH(QStringList, procedure);
    QFETCH(QStringList, findings);
    const QList<SeriesPlan> plans = planSeries({seriesOf(inputs)}, limits);
    QCOMPARE(findingTexts(checkPlans(plans, limits)), findings);
    if (!transfers.isEmpty()) {
        QStringList rows = QString::fromUtf8(transferListCsv(::transfers(plans, TransferMethod::Serial)))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        rows.removeFirst();
        QCOMPARE(rows, transfers);
    }
    const QStringList lines = procedureText(plans.first().series.inputs, plans.first().plan).split('\n');
    for (const QString &line : procedure)
        QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
}

// Each well straight from the stock and the buffer: a blank takes buffer
// alone, never a line of no stock, and 1 ul of buffer is pipetted like any
// other volume. From 100 ng/ul, 10 ng/ul in 50 ul is 5 ul of stock, 99
// ng/ul in 100 ul is 99 ul.
void OperationsTest::directTransfersOfEachWell()
{
    const QList<SeriesPlan> plans = planSeries(
            {seriesOf({{"E1", "E2", "E3"}, {10, 0, 99}, {50, 40, 100}, 100, "ng/ul", "ng/ul", "ul"})}, PipettingLimits());
    QStringList rows = QString::fromUtf8(transferListCsv(transfers(plans, TransferMethod::Direct)))
                               .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    rows.removeFirst();
    QCOMPARE(rows, (QStringList{"Stock,A1,Plate,E1,5", "Buffer,A1,Plate,E1,45", "Buffer,A1,Plate,E2,40",
                                "Stock,A1,Plate,E3,99", "Buffer,A1,Plate,E3,1"}));
    QVERIFY(transferFindings(plans, TransferMethod::Direct, PipettingLimits()).isEmpty());
}

// Series 97 and on, on a 384-well plate, take their stock and mixing tube from the second rack
// of each kind, place A1 onwards; no place is off a rack.
void OperationsTest::racksRollOverAfter96Series()
{
    // Each series takes 0.004 ul of a 1,000,000 ng/ul stock: one pre-dilution
    // 1:1000 each, so that pre-dilutions too pass 96.
    QList<Series> series;
    for (int k = 0; k < 98; ++k) {
        Series one = seriesOf({{QStringLiteral("A1")}, {50}, {80}, 1e6, "ng/ul", "ng/ul", "ul"});
        one.rows.first().well = one.inputs.wellNames.first() = wellName(k / 24, k % 24);
        series.append(one);
    }
    const QList<SeriesPlan> plans = planSeries(series, PipettingLimits());
    QVERIFY(checkPlans(plans, PipettingLimits()).isEmpty());
    auto placesOf = [](const LiquidOperation &operation) {
        return QStringList{operation.source.rack, operation.source.well, operation.destination.rack,
                           operation.destination.well};
    };
    QCOMPARE(placesOf(plans.at(95).operations.at(0)), (QStringList{"Stock", "H_12", "Predilution", "H_12"}));
    QCOMPARE(placesOf(plans.at(96).operations.at(0)), (QStringList{"Stock2", "A1", "Predilution2", "A1"}));
    QCOMPARE(placesOf(plans.at(97).operations.at(3)), (QStringList{"Predilution2", "B1", "Mix2", "B1"}));

    const QByteArray worklist = worklistGwl(::transfers(plans, TransferMethod::Serial), PlateFormat(16, 24), PipettingLimits());
    QVERIFY(worklist.contains("A;Stock2;;;1;;0.50;;;;\r\nD;Predilution2;;;1;;0.50;;;;\r\n"));
    QVERIFY(worklist.contains("A;Predilution2;;;2;;4.00;;;;\r\nD;Mix2;;;2;;4.00;;;;\r\n"));
    // Every place on its rack: 1 to 96 on a rack, 1 to 384 on the plate.
    const QRegularExpression line(QStringLiteral("^[AD];([A-Za-z]+)(\\d*);;;(-?\\d+);"));
    for (const QByteArray &text : worklist.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
        if (!match.hasMatch())
            continue;
        const int position = match.captured(3).toInt();
        const int places = match.captured(1) == QLatin1String("Plate") ? 384 : 96;
        QVERIFY2(position >= 1 && position <= places, text.constData());
    }
}

// On racks of 24 tubes (4 x 6), series 5 takes its stock from A2 (counted
// down the columns: A1 B1 C1 D1 A2), series 24 from A1 of the second rack,
// and a worklist gives A2 as position 5, not the 9 of a 96-well rack.
void OperationsTest::racksOfTheirTypesPlaces()
{
    PipettingLimits limits;
    limits.labware.stockType = QStringLiteral("opentrons_24_tuberack_nest_1.5ml_snapcap");
    limits.labware.tubeType = QStringLiteral("opentrons_24_tuberack_nest_2ml_snapcap");
    QList<Series> series;
    for (int k = 0; k < 25; ++k) {
        Series one = seriesOf({{QStringLiteral("A1")}, {50}, {80}, 100, "ng/ul", "ng/ul", "ul"});
        one.rows.first().well = one.inputs.wellNames.first() = wellName(k / 12, k % 12);
        series.append(one);
    }
    const QList<SeriesPlan> plans = planSeries(series, limits);
    QVERIFY(checkPlans(plans, limits).isEmpty());
    const LiquidOperation fifth = plans.at(4).operations.at(0);
    QCOMPARE(fifth.source, (Place{"Stock", "A2"}));
    QCOMPARE(fifth.destination, (Place{"Mix", "A2"}));
    QCOMPARE(plans.at(24).operations.at(0).source, (Place{"Stock2", "A1"}));
    QCOMPARE(plans.at(23).operations.at(0).source, (Place{"Stock", "D6"}));
    const QByteArray worklist = worklistGwl(::transfers(plans.mid(4, 1), TransferMethod::Serial), PlateFormat(), limits);
    QVERIFY2(worklist.contains("A;Stock;;opentrons_24_tuberack_nest_1.5ml_snapcap;5;;40.00;;;;\r\n"),
             worklist.constData());
}

void OperationsTest::volumesWithinPipettes_data()
{
    QTest::addColumn<QList<PipetteRange>>("pipettes");
    QTest::addColumn<LiquidOperations>("planned");
    QTest::addColumn<LiquidOperations>("made");

    const Place stock{"Stock", "A1"};
    const Place tube{"Mix", "A1"};
    const QList<PipetteRange> p300{{"p300", 20, 300}};
    const QList<PipetteRange> both{{"p300", 20, 300}, {"p20", 1, 20}};
    QTest::newRow("within range, as planned") << p300 << LiquidOperations{transfer(stock, tube, 300)}
                                              << LiquidOperations{transfer(stock, tube, 300)};
    QTest::newRow("above the largest: equal parts")
            << p300 << LiquidOperations{transfer(stock, tube, 700)}
            << LiquidOperations{transfer(stock, tube, 700.0 / 3), transfer(stock, tube, 700.0 / 3),
                                transfer(stock, tube, 700.0 / 3)};
    QTest::newRow("a mix no larger than the pipette")
            << both << LiquidOperations{mix(tube, 900)} << LiquidOperations{mix(tube, 300)};
    QTest::newRow("a mix no smaller than the smallest pipette")
            << both << LiquidOperations{mix(tube, 0.5)} << LiquidOperations{mix(tube, 1)};
    // 300.001 ul prints as 300.001, above the 300 ul a robot takes.
    QTest::newRow("a rounding above the largest: two parts")
            << p300 << LiquidOperations{transfer(stock, tube, 300.001)}
            << LiquidOperations{transfer(stock, tube, 150.0005), transfer(stock, tube, 150.0005)};
    QTest::newRow("below every minimum: left for the check")
            << p300 << LiquidOperations{transfer(stock, tube, 5)} << LiquidOperations{transfer(stock, tube, 5)};
}

// A transfer above the largest pipette is made in equal parts, each within
// it; the pipette of each volume is the smallest that holds it.
void OperationsTest::volumesWithinPipettes()
{
    QFETCH(QList<PipetteRange>, pipettes);
    QFETCH(LiquidOperations, planned);
    QFETCH(LiquidOperations, made);

    const LiquidOperations split = withinPipettes(planned, pipettes);
    QCOMPARE(split.size(), made.size());
    for (int k = 0; k < made.size(); ++k) {
        QCOMPARE(split.at(k).kind, made.at(k).kind);
        QCOMPARE(split.at(k).source, made.at(k).source);
        QCOMPARE(split.at(k).volume, made.at(k).volume);
    }
    const QList<PipetteRange> both{{"p300", 20, 300}, {"p20", 1, 20}};
    QCOMPARE(pipetteFor(20, both), 1);
    QCOMPARE(pipetteFor(20.5, both), 0);
    QCOMPARE(pipetteFor(0.5, both), -1);
}

QTEST_GUILESS_MAIN(OperationsTest)
#include "tst_operations.moc"
