#include "core/plan/proceduretext.h"
#include "core/plate/readablenumbers.h"
#include "core/plate/converter.h"
#include "core/plan/dilutionplan.h"
#include "core/plate/model.h"
#include "core/plate/platetable.h"
#include "core/plan/series.h"
#include "workedexamples.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(DilutionInputs)
Q_DECLARE_METATYPE(PipettingLimits)

// The serial dilution's volumes and the bench procedure text, without a window.
class ProcedureTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void text_data();
    void text();
    void benchText_data();
    void benchText();
    void warnings_data();
    void warnings();
    void noRoundingNoise_data();
    void noRoundingNoise();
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

    QTest::newRow("one well is pipetted from the mix")
        << DilutionInputs{{"C1"}, {50}, {80}, 1000, "ng/ul", "ng/ul", "ul"}
        << QStringLiteral("Total stock consumption for this dilution is: 4000ng\n"
                          "You will need  4ul of stock solution.\n"
                          "Add 76ul of buffer to get to the total liquid volume of 80ul for all dilutions. \n"
                          "Now: \n"
                          "1.)Pipette 80ul to well C1");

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

    // Replicate blanks are each filled from the buffer, never from the mix.
    QTest::newRow("replicate blanks get buffer only")
        << DilutionInputs{{"E1", "E2", "E3"}, {10, 0, 0}, {50, 40, 40}, 100, "ng/ul", "ng/ul", "ul"}
        << QStringLiteral("Total stock consumption for this dilution is: 500ng\n"
                          "You will need  5ul of stock solution.\n"
                          "Add 45ul of buffer to get to the total liquid volume of 50ul for all dilutions. \n"
                          "Now: \n"
                          "1.) Pipette50ul of liquid to well E1. \n"
                          "2.)Pipette 40ulof buffer to well E2\n"
                          "3.)Pipette 40ulof buffer to well E3");

    DilutionInputs weak = workedExample();
    weak.stockConcentration = 50;
    QTest::newRow("weak stock gives negative buffer")
        << weak << QString(massText)
                       .replace("You will need  18.75ul", "You will need  375ul")
                       .replace("Add 168.75ul", "Add -187.5ul");
}

// For a bench of its own: a stock too strong to pipette is pre-diluted first
// (the rest reads as for a stock of the diluted strength), and the tube's
// dead volume is prepared with the last well. All worked by hand.
void ProcedureTest::benchText_data()
{
    QTest::addColumn<DilutionInputs>("inputs");
    QTest::addColumn<PipettingLimits>("limits");
    QTest::addColumn<QString>("expected");
    const PipettingLimits standard;
    // At 10,000 ng/ul the mix takes 1.875 ul, made from 0.5 ul of stock.
    // What is drawn from the stock tube is what the first stage takes.
    auto preDiluted = [](const QString &text, const QString &drawn) {
        return QString(text)
                .replace(QRegularExpression("consumption for this dilution is: [^\n]*"),
                         "consumption for this dilution is: " + drawn)
                .replace(" of stock solution.", " of the last pre-dilution.");
    };
    const QString at10000 = QString(massText)
                                    .replace("You will need  18.75ul", "You will need  1.875ul")
                                    .replace("Add 168.75ul", "Add 185.625ul");

    DilutionInputs strong = workedExample();
    strong.stockConcentration = 100000;
    QTest::newRow("stock 100 times too strong: 1:10, as from 10000 ng/ul")
        << strong << standard
        << "Pre-dilute the stock 1:10: mix 0.5ul of stock solution with 4.5ul of buffer to get 10000ng/ul.\n"
                   + preDiluted(at10000, "50000ng");
    PipettingLimits twoUl;
    twoUl.minimumVolume = 2;
    QTest::newRow("a 2 ul minimum: 1:100, then the worked example")
        << strong << twoUl
        << "Pre-dilute the stock 1:100: mix 2ul of stock solution with 198ul of buffer to get 1000ng/ul.\n"
                   + preDiluted(massText, "200000ng");
    // 10^4 in a 1.5 ml tube from 0.5 ul: 1:1000 (500 ul), then 1:10.
    DilutionInputs stronger = workedExample();
    stronger.stockConcentration = 1e8;
    QTest::newRow("10^4 in two stages")
        << stronger << standard
        << "Pre-dilute the stock 1:1000: mix 0.5ul of stock solution with 499.5ul of buffer to get 100000ng/ul.\n"
           "Pre-dilute again 1:10: mix 0.5ul of the last pre-dilution with 4.5ul of buffer to get 10000ng/ul.\n"
                   + preDiluted(at10000, "5e+07ng");
    // 100 ng from 10^9 ng/ul is 10^-7 ul; a 100 ml tube takes a 1:10^6 stage.
    PipettingLimits bigTube;
    bigTube.minimumVolume = 0.1;
    bigTube.tubeCapacity = 1e6;
    QTest::newRow("10^6 in one stage")
        << DilutionInputs{{"C1"}, {1}, {100}, 1e9, "ng/ul", "ng/ul", "ul"} << bigTube
        << "Pre-dilute the stock 1:1000000: mix 0.1ul of stock solution with 99999.9ul of buffer to get "
           "1000ng/ul.\n"
           "Total stock consumption for this dilution is: 1e+08ng\n"
           "You will need  0.1ul of the last pre-dilution.\n"
           "Add 99.9ul of buffer to get to the total liquid volume of 100ul for all dilutions. \n"
           "Now: \n"
           "1.)Pipette 100ul to well C1";
    // 22.2 ul at 1000 uM; from a 1 M stock 0.0222 ul, 2.22 ul once diluted 1:100.
    QTest::newRow("molar stock 1:100")
        << DilutionInputs{{"B3", "B2", "B1"}, {100, 10, 1}, {200, 200, 200}, 1, "M", "uM", "ul"} << standard
        << "Pre-dilute the stock 1:100: mix 0.5ul of stock solution with 49.5ul of buffer to get 0.01M.\n"
                   + preDiluted(QString(molarText)
                                        .replace("You will need  22.2ul", "You will need  2.22ul")
                                        .replace("Add 199.8ul", "Add 219.78ul"),
                                "0.5uMol");
    // 0.4 ul of stock would be the whole mix: diluted, it would not fit.
    QTest::newRow("no pre-dilution that the mix cannot hold")
        << DilutionInputs{{"C1"}, {1000}, {0.4}, 1000, "ng/ul", "ng/ul", "ul"} << standard
        << "Total stock consumption for this dilution is: 400ng\n"
           "You will need  0.4ul of stock solution.\n"
           "Add 0ul of buffer to get to the total liquid volume of 0.4ul for all dilutions. \n"
           "Now: \n"
           "1.)Pipette 0.4ul to well C1";

    // 99 of a 100 ng/ul stock leaves 1 ul of buffer in 100 ul, below a 2 ul
    // minimum: the mix is made twice as large, 198 ul of stock and 2 ul of
    // buffer, and the well takes half of it.
    QTest::newRow("a top level near the stock: a larger mix")
        << DilutionInputs{{"C1"}, {99}, {100}, 100, "ng/ul", "ng/ul", "ul"} << twoUl
        << "Total stock consumption for this dilution is: 19800ng\n"
           "You will need  198ul of stock solution.\n"
           "Add 2ul of buffer to get to the total liquid volume of 200ul for all dilutions. \n"
           "Now: \n"
           "1.)Pipette 100ul to well C1";
    // From 100 to 99.6 ng/ul, 100 ul each: 0.4 ul of buffer would be below
    // the minimum. The remainder is kept at 0.5 / (100 / 99.6 - 1) = 124.5
    // ul, 0.5 ul of buffer makes 125 ul of 99.6, and 25 ul go to waste.
    QTest::newRow("two levels close together: a larger remainder and a discard")
        << DilutionInputs{{"A1", "A2"}, {100, 99.6}, {100, 100}, 1000, "ng/ul", "ng/ul", "ul"} << standard
        << "Total stock consumption for this dilution is: 22450ng\n"
           "You will need  22.45ul of stock solution.\n"
           "Add 202.05ul of buffer to get to the total liquid volume of 224.5ul for all dilutions. \n"
           "Now: \n"
           "1.) Pipette100ul of liquid to well A1. Add 0.5ul of buffer to the remaining 124.5ul.\n"
           "You now have 125ul of liquid. Shake rattle and roll! \n"
           "Discard 25ul of it to waste: 100ul stay for the rest of the dilutions.\n"
           "\n"
           "2.)Pipette 100ul to well A2";

    PipettingLimits deadVolume;
    deadVolume.deadVolume = 10;
    QTest::newRow("dead volume 10 ul: prepared as for a last well of 110 ul")
        << workedExample() << deadVolume
        << QStringLiteral("Total stock consumption for this dilution is: 18875ng\n"
                          "You will need  18.875ul of stock solution.\n"
                          "Add 169.875ul of buffer to get to the total liquid volume of 188.75ul for all "
                          "dilutions. \n"
                          "Now: \n"
                          "1.) Pipette100ul of liquid to well A4. Add 88.75ul of buffer to the remaining 88.75ul.\n"
                          "You now have 177.5ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
                          "\n"
                          "2.) Pipette100ul of liquid to well A3. Add 77.5ul of buffer to the remaining 77.5ul.\n"
                          "You now have 155ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
                          "\n"
                          "3.) Pipette100ul of liquid to well A2. Add 55ul of buffer to the remaining 55ul.\n"
                          "You now have 110ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
                          "\n"
                          "4.)Pipette 100ul to well A1");
    PipettingLimits none;
    none.deadVolume = 0;
    QTest::newRow("dead volume 0") << workedExample() << none << massText;

    // 100, 10 and 1 ng/ul from 1000 ng/ul, 100 ul each, at 10% DMSO, and a
    // blank. Levels of 111, 110 and 100 ul: 11.1 ul of stock bring the
    // mix's 10% of DMSO alone, so its diluent is plain buffer (99.9 ul).
    // The wells' diluent serves 99 ul after A1, 90 ul after A2 and the
    // blank's 100 ul, 289 ul in all: in 150 ul tubes no two of these fit
    // together, so each is a tube of its own, at 10% DMSO.
    PipettingLimits smallTubes;
    smallTubes.tubeCapacity = 150;
    QTest::newRow("a wells' diluent larger than a tube: one tube for each in turn")
        << DilutionInputs{{"A1", "A2", "A3", "A4"}, {100, 10, 1, 0}, {100, 100, 100, 100}, 1000, "ng/ul", "ng/ul",
                          "ul", "DMSO", 100, 10}
        << smallTubes
        << QStringLiteral("Prepare the diluent for the mix (0% DMSO): mix 0ul of DMSO with 99.9ul of buffer.\n"
                          "Prepare tube 1 of 3 of the diluent for the wells (10% DMSO): mix 9.9ul of DMSO with "
                          "89.1ul of buffer.\n"
                          "Prepare tube 2 of 3 of the diluent for the wells (10% DMSO): mix 9ul of DMSO with 81ul "
                          "of buffer.\n"
                          "Prepare tube 3 of 3 of the diluent for the wells (10% DMSO): mix 10ul of DMSO with 90ul "
                          "of buffer.\n"
                          "Total stock consumption for this dilution is: 11100ng\n"
                          "You will need  11.1ul of stock solution.\n"
                          "Add 99.9ul of the diluent for the mix to get to the total liquid volume of 111ul for all "
                          "dilutions. \n"
                          "Now: \n"
                          "1.) Pipette100ul of liquid to well A1. Add 99ul of the diluent for the wells to the "
                          "remaining 11ul.\n"
                          "You now have 110ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
                          "\n"
                          "Take the diluent for the wells from its tube 2 from here on.\n"
                          "2.) Pipette100ul of liquid to well A2. Add 90ul of the diluent for the wells to the "
                          "remaining 10ul.\n"
                          "You now have 100ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
                          "\n"
                          "3.) Pipette100ul of liquid to well A3. \n"
                          "Take the diluent for the wells from its tube 3 from here on.\n"
                          "4.)Pipette 100ulof the diluent for the wells to well A4");

    // 998, 99.8 and 9.98 ng/ul from 1000 ng/ul, 100 ul each, in 1000 ul
    // tubes. Tube 3 holds 100 ul; tube 2 its 10 ul and A2's 100 ul, 110
    // ul; tube 1 would hold 111 ul, but its 0.2% of buffer would be 0.222
    // ul, so it is made 0.5 / 0.002 = 250 ul. In one tube the 150 ul left
    // of it would be diluted to 1500 ul; one a tube, 11 ul go on with 99
    // ul of buffer, and 10 ul with 90 ul.
    QTest::newRow("levels that do not fit one tube: a tube for each level")
        << DilutionInputs{{"A1", "A2", "A3"}, {998, 99.8, 9.98}, {100, 100, 100}, 1000, "ng/ul", "ng/ul", "ul"}
        << [] {
               PipettingLimits litreTube;
               litreTube.tubeCapacity = 1000;
               return litreTube;
           }()
        << QStringLiteral("The levels do not fit one mixing tube: each is made in a tube of its own, numbered from "
                          "1.\n"
                          "Total stock consumption for this dilution is: 249500ng\n"
                          "You will need  249.5ul of stock solution.\n"
                          "Add 0.5ul of buffer to get to the liquid volume of 250ul in tube 1.\n"
                          "Now: \n"
                          "1.) Pipette100ul of liquid to well A1. Transfer 11ul of it to tube 2 and add 99ul of "
                          "buffer.\n"
                          "You now have 110ul of liquid in tube 2. Shake rattle and roll! \n"
                          "\n"
                          "2.) Pipette100ul of liquid to well A2. Transfer 10ul of it to tube 3 and add 90ul of "
                          "buffer.\n"
                          "You now have 100ul of liquid in tube 3. Shake rattle and roll! \n"
                          "\n"
                          "3.)Pipette 100ul to well A3");
}

void ProcedureTest::text()
{
    QFETCH(DilutionInputs, inputs);
    QFETCH(QString, expected);
    QCOMPARE(procedureText(inputs, planDilution(inputs, 1000, PipettingLimits())), expected);
}

void ProcedureTest::benchText()
{
    QFETCH(DilutionInputs, inputs);
    QFETCH(PipettingLimits, limits);
    QFETCH(QString, expected);
    QCOMPARE(procedureText(inputs, planDilution(inputs, 1000, limits)), expected);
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
    const DilutionPlan plan = planDilution(inputs, 1000, PipettingLimits());
    QCOMPARE(plan.sampleAboveStock, sampleAboveStock);
    QCOMPARE(plan.stockTooWeak, stockTooWeak);
}

// Volumes that the arithmetic leaves a hair from nothing (a stock as
// strong as the top level in another unit, a remainder a hair above what
// the next level needs) are no volumes: no line adds or discards them, and
// no number is written with an exponent.
void ProcedureTest::noRoundingNoise_data()
{
    QTest::addColumn<DilutionInputs>("inputs");
    QTest::addColumn<PipettingLimits>("limits");
    QTest::addColumn<QString>("mixLine");
    auto series = [](int points, double top, double wellVolume, double stock, const QString &stockUnit,
                     const QString &volumeUnit) {
        DilutionInputs in;
        for (int i = 0; i < points; ++i) {
            in.wellNames.append(QStringLiteral("A%1").arg(i + 1));
            in.concentrations.append(top / std::pow(3.0, i));
            in.wellVolumes.append(wellVolume);
        }
        in.stockConcentration = stock;
        in.stockUnit = stockUnit;
        in.concentrationUnit = QStringLiteral("uM");
        in.volumeUnit = volumeUnit;
        return in;
    };
    PipettingLimits tiny;
    tiny.minimumVolume = 1e-15;
    QTest::newRow("0.3 ul, 8 points from a stock of the top level in mM")
        << series(8, 10, 0.3, 0.01, "mM", "ul") << tiny
        << "Add 0ul of buffer to get to the total liquid volume of 0.449931ul for all dilutions. ";
    QTest::newRow("0.7 ul, 8 points from a stock of the top level in nM")
        << series(8, 7, 0.7, 7000, "nM", "ul") << tiny
        << "Add 0ul of buffer to get to the total liquid volume of 1.04984ul for all dilutions. ";
    QTest::newRow("8 points in ml with a tiny minimum volume")
        << series(8, 10, 0.05, 10, "mM", "ml") << tiny
        << "Add 0.0749136ml of buffer to get to the total liquid volume of 0.0749886ml for all dilutions. ";
}

void ProcedureTest::noRoundingNoise()
{
    QFETCH(DilutionInputs, inputs);
    QFETCH(PipettingLimits, limits);
    QFETCH(QString, mixLine);
    const QString text = procedureText(inputs, planDilution(inputs, 300, limits));
    QVERIFY2(text.contains(mixLine), qPrintable(text));
    QVERIFY2(!text.contains("Discard"), qPrintable(text));
    QVERIFY2(!text.contains(QRegularExpression("\\de[-+]\\d|0\\.0{9}")), qPrintable(text));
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
        const double molarMass = 1 + random.bounded(100000.0);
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
        const PipettingLimits limits;
        const DilutionPlan plan = planDilution(in, molarMass, limits);
        const QString context = QStringLiteral("plate %1, n %2").arg(plate).arg(n);
        const double toUl = Converter::toMicrolitres(1, in.volumeUnit);
        // Each level is the remainder of the one before, diluted, less what
        // was discarded: no substance is lost or invented between wells.
        for (int i = 0; i + 1 < n; ++i) {
            const PlanStep &step = plan.steps.at(i);
            QVERIFY2(step.remaining * toUl >= limits.minimumVolume * (1 - 1e-9), qPrintable(context));
            QVERIFY2(close(step.remaining * in.concentrations.at(i),
                           (plan.steps.at(i + 1).prepared + step.discarded) * in.concentrations.at(i + 1)),
                     qPrintable(context));
        }
        // The last well leaves less than a pipette could take: the tube is
        // prepared for the wells, not more.
        const double left = plan.steps.last().remaining * toUl;
        QVERIFY2(left >= -1e-9 && left < limits.minimumVolume, qPrintable(context + QStringLiteral(": %1 ul left").arg(left)));
        // What goes into the mix is the stock, or its last pre-dilution.
        const double stockInCommon = Converter::convert(plan.mixStockConcentration, in.stockUnit, plan.commonUnit, molarMass);
        const double stockSubstance = Converter::toBaseVolume(plan.stockVolume, in.volumeUnit) * stockInCommon;
        QVERIFY2(close(stockSubstance, plan.totalSubstance), qPrintable(context));
        // What is drawn from the stock tube is the mix's share, or the first stage's.
        const double drawn = plan.preDilutions.isEmpty()
                ? plan.totalSubstance
                : Converter::toBaseVolume(plan.preDilutions.first().taken, in.volumeUnit)
                        * Converter::convert(in.stockConcentration, in.stockUnit, plan.commonUnit, molarMass);
        QVERIFY2(close(Converter::toBaseAmount(plan.totalAmount, plan.amountUnit), drawn), qPrintable(context));
    }
}

// Rows read from the plate table, without a window:
// a blank (0) is part of the series, an empty cell is not; the highest
// concentration comes first, equal ones keep their order.
void ProcedureTest::gatheringKeepsBlanksAndSkipsEmptyCells()
{
    PlateTable table(PlateFormat(), PlateColumn::Count, nullptr);
    const QList<QPair<QString, QVariant>> cells = {
        {"A1", QVariant()}, {"A2", 0.0}, {"A3", QStringLiteral("25")}, {"A4", QString()}, {"A5", 25.0}, {"A6", 100.0}};
    for (int row = 0; row < cells.size(); ++row) {
        const QVariantList values = {cells.at(row).first, "d", "Lysozyme", "PBS", cells.at(row).second,
                                     "ng/ul", QVariant(), QVariant(), 50.0, "ul", 1000.0, "ng/ul"};
        for (int column = 0; column < values.size(); ++column)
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

    QTest::newRow("one series, a blank and an empty well")
        << QStringList{"A1 d s 1000 ng/ul ng/ul 1000 10", "A2 d s 1000 ng/ul ng/ul 1000 -",
                       "A3 d s 1000 ng/ul ng/ul 1000 0", "A4 d s 1000 ng/ul ng/ul 1000 20"}
        << QStringList{"A4 A1 A3"};
    QTest::newRow("equal units, two dilution names")
        << QStringList{"A1 S1 s 1000 ng/ul ng/ul 1000 10", "A2 S2 s 1000 ng/ul ng/ul 1000 10",
                       "A3 S1 s 1000 ng/ul ng/ul 1000 20"}
        << QStringList{"A3 A1", "A2"};
    QTest::newRow("one dilution name over two stocks")
        << QStringList{"A1 D s 1000 ng/ul ng/ul 1000 10", "A2 D s 2000 ng/ul ng/ul 1000 10",
                       "B1 D s 1000 ng/ul ng/ul 1000 20", "B2 D s 2000 ng/ul ng/ul 1000 20"}
        << QStringList{"B1 A1", "B2 A2"};
    QTest::newRow("samples, stock units, molar masses and units apart")
        << QStringList{"A1 d s 1 mM uM 500 10", "A2 d t 1 mM uM 500 10", "A3 d s 1 M uM 500 10",
                       "A4 d s 1 mM uM 600 10", "A5 d s 1 mM nM 500 10", "A6 d s 1 mM uM 500 20"}
        << QStringList{"A6 A1", "A2", "A3", "A4", "A5"};
    // 100.5 and 1479.5 hash alike: only the comparison of the molar masses
    // keeps their series apart.
    QTest::newRow("molar masses of one hash")
        << QStringList{"A1 d s 1 mM uM 100.5 10", "A2 d s 1 mM uM 1479.5 10"} << QStringList{"A1", "A2"};
    QTest::newRow("a later series first in plate order")
        << QStringList{"A1 late s 1000 ng/ul ng/ul 1000 -", "A2 early s 1000 ng/ul ng/ul 1000 5",
                       "A3 late s 1000 ng/ul ng/ul 1000 5"}
        << QStringList{"A2", "A3"};
    QTest::newRow("no series") << QStringList{"A1 d s 1000 ng/ul ng/ul 1000 -"} << QStringList();
}

void ProcedureTest::findSeries()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, series);
    QList<SeriesRow> given;
    for (const QString &text : qAsConst(rows))
        given.append(row(text));
    QStringList wells;
    for (const Series &one : ::findSeries(given))
        wells.append(one.inputs.wellNames.join(' '));
    QCOMPARE(wells, series);
}

// The steps of a plan, worked by hand: the liquid prepared for each well,
// what is pipetted into it and what remains, and the buffer then added.
void ProcedureTest::planSteps_data()
{
    QTest::addColumn<DilutionInputs>("inputs");
    QTest::addColumn<QStringList>("steps"); // "WELL prepared pipetted remaining buffer"
    QTest::addColumn<double>("stockVolume");
    QTest::addColumn<double>("deadVolume");

    QTest::newRow("worked example")
        << workedExample()
        << QStringList{"A4 187.5 100 87.5 87.5", "A3 175 100 75 75", "A2 150 100 50 50", "A1 100 100 0 0"}
        << 18.75 << 0.0;
    // Duplicates at 20 and 10 ng/ul: 6000 ng from 150 ng/ul.
    QTest::newRow("replicates add no buffer between them")
        << DilutionInputs{{"A2", "B2", "A1", "B1"}, {20, 20, 10, 10}, {100, 100, 100, 100}, 150, "ng/ul", "ng/ul", "ul"}
        << QStringList{"A2 300 100 200 0", "B2 200 100 100 100", "A1 200 100 100 0", "B1 100 100 0 0"} << 40.0
        << 0.0;
    QTest::newRow("a blank gets buffer only")
        << DilutionInputs{{"A2", "A1"}, {10, 0}, {100, 50}, 100, "ng/ul", "ng/ul", "ul"}
        << QStringList{"A2 100 100 0 0", "A1 0 50 0 0"} << 10.0 << 0.0;
    QTest::newRow("the dead volume stays before a blank")
        << DilutionInputs{{"A2", "A1"}, {10, 0}, {100, 50}, 100, "ng/ul", "ng/ul", "ul"}
        << QStringList{"A2 110 100 10 0", "A1 0 50 0 0"} << 11.0 << 10.0;
    // 18750 ng from 50 ng/ul is 375 ul: more than the 187.5 ul of the mix.
    DilutionInputs weak = workedExample();
    weak.stockConcentration = 50;
    QTest::newRow("weak stock keeps the steps")
        << weak << QStringList{"A4 187.5 100 87.5 87.5", "A3 175 100 75 75", "A2 150 100 50 50", "A1 100 100 0 0"}
        << 375.0 << 0.0;
}

void ProcedureTest::planSteps()
{
    QFETCH(DilutionInputs, inputs);
    QFETCH(QStringList, steps);
    QFETCH(double, stockVolume);
    QFETCH(double, deadVolume);
    PipettingLimits limits;
    limits.deadVolume = deadVolume;
    const DilutionPlan plan = planDilution(inputs, 1000, limits);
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
