/*
 * Checks the unit converter against tables of worked values. The methods ending in _data fill rows
 * of named columns, and Qt Test then runs the method of the matching name once for a row, which
 * fetches its columns by name and compares. Numbers go through compareNumber, since a unit the
 * converter can't read is expected to show as NaN, infinity or zero in the result and not as an
 * error. The last two tests have no table and state their few cases directly.
 */
#include "core/plate/converter.h"

#include <QtTest>

#include <cmath>
#include <limits>

class ConverterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void convert_data();
    void convert();
    void kinds_data();
    void kinds();
    void quantities_data();
    void quantities();
    void directionIsCaseSensitive();
    void molarMassOfZero();
};

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The QVERIFY2 and QCOMPARE macros return from this helper and not from the test that called it. A
// failure is still recorded, but the caller goes on with its next statement.
void compareNumber(double actual, double expected)
{
    // The order of the cases matters. NaN equals nothing, itself included, so it needs its own
    // test; infinity minus infinity is NaN, which would fail the tolerance; and for 0 the relative
    // tolerance would shrink to nothing. Other values may differ by 1e-12 of the expected one, so
    // 5e-5 allows 5e-17.
    if (std::isnan(expected))
        QVERIFY2(std::isnan(actual), qPrintable(QString::number(actual)));
    else if (std::isinf(expected))
        QCOMPARE(actual, expected);
    else if (expected == 0)
        QCOMPARE(actual, 0.0);
    else
        QVERIFY2(std::abs(actual - expected) <= 1e-12 * std::abs(expected),
                 qPrintable(QStringLiteral("%1 != %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}
} // namespace

// Qt Test calls init before each test function and again before each data row.
void ConverterTest::init()
{
    Converter converter;
}

void ConverterTest::convert_data()
{
    // The values streamed into a row must follow the order and types of these columns; a plain
    // string literal is stored as a QString.
    QTest::addColumn<double>("molarMass");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("expected");
    // 1 ng/ul is 0.001 g/L; divided by 1000 g/mol that is 1e-6 M, or 0.001 mM.
    QTest::newRow("mass to molar at 1000") << 1000.0 << 1.0 << "ng/ul" << "mM" << 0.001;
    QTest::newRow("mass to molar at start value 1") << 1.0 << 1.0 << "ng/ul" << "mM" << 1.0;
    QTest::newRow("molar prefixes ignore molar mass") << 7.0 << 1.0 << "mM" << "uM" << 1000.0;
    QTest::newRow("mg/ml to uM") << 1000.0 << 1.0 << "mg/ml" << "uM" << 1000.0;
    // The way back multiplies by the molar mass: 1e-6 M times 1000 g/mol is 0.001 g/L, which is 1
    // ng/ul.
    QTest::newRow("uM to ng/ul") << 1000.0 << 1.0 << "uM" << "ng/ul" << 1.0;
    QTest::newRow("pg/nl equals ng/ul") << 1000.0 << 1.0 << "pg/nl" << "ng/ul" << 1.0;
    QTest::newRow("M alone is molar") << 1000.0 << 1.0 << "M" << "mM" << 1000.0;
    QTest::newRow("ug/ml to ng/ul") << 1000.0 << 5.0 << "ug/ml" << "ng/ul" << 5.0;
    // The micro sign U+00B5 and the Greek letter U+03BC look alike but are different characters,
    // so both need rows of their own.
    QTest::newRow("micro sign: \u00b5g/ml to ug/ml") << 1000.0 << 5.0 << QStringLiteral("\u00b5g/ml") << "ug/ml" << 5.0;
    QTest::newRow("Greek mu: \u03bcM to nM") << 1000.0 << 5.0 << QStringLiteral("\u03bcM") << "nM" << 5000.0;
    QTest::newRow("micro litres: ng/\u00b5l to mg/ml") << 1000.0 << 5.0 << QStringLiteral("ng/\u00b5l") << "mg/ml"
                                                       << 0.005;
    QTest::newRow("stock mM in uM") << 1000.0 << 1.0 << "mM" << "uM" << 1000.0;
    // A unit of no kind, on either side, gives NaN, so it can't be mistaken for a real
    // concentration.
    QTest::newRow("from no kind /ul") << 1000.0 << 1.0 << "/ul" << "ng/ul" << notANumber;
    QTest::newRow("to no kind ul") << 1000.0 << 1.0 << "ng/ul" << "ul" << notANumber;
    QTest::newRow("from empty unit") << 1000.0 << 1.0 << "" << "mM" << notANumber;
    // Instruments and spreadsheets write a litre after a prefix in capitals.
    QTest::newRow("ng/uL is ng/ul") << 1000.0 << 1.0 << "ng/uL" << "ng/ul" << 1.0;
    QTest::newRow("micro sign and capital: \u00b5g/mL to ng/ul") << 1000.0 << 5.0 << QStringLiteral("\u00b5g/mL")
                                                                 << "ng/ul" << 5.0;
    QTest::newRow("mg/L stays grams per litre") << 1000.0 << 5.0 << "mg/L" << "ug/ml" << 5.0;
    // A prefix's case is its meaning: "U" is none.
    QTest::newRow("from unknown volume part is infinite") << 1000.0 << 1.0 << "ng/UL" << "ng/ul" << inf;
    // An unknown part acts like a factor of 0. In the volume of the source unit it is divided by
    // and gives infinity, as in the row before; in the volume of the target unit it ends up
    // multiplying and gives 0.
    QTest::newRow("to unknown volume part gives 0") << 1000.0 << 1.0 << "ng/ul" << "ng/UL" << 0.0;
    QTest::newRow("mM/ml is mass per volume, mass part unknown") << 1000.0 << 1.0 << "mM/ml" << "ng/ul" << 0.0;
    // Equal units are no shortcut past the factors: an unknown mass part on both sides comes to
    // zero over zero, hence NaN and not 1.
    QTest::newRow("unknown to unknown is NaN") << 1000.0 << 1.0 << "xg/ul" << "xg/ul" << notANumber;
}

void ConverterTest::convert()
{
    QFETCH(double, molarMass);
    QFETCH(double, value);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, expected);
    compareNumber(Converter::convert(value, from, to, molarMass), expected);
}

void ConverterTest::kinds_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("amount");
    QTest::newRow("ng/ul") << "ng/ul" << "masspervol" << "g/L" << "ng";
    QTest::newRow("pg/nl") << "pg/nl" << "masspervol" << "g/L" << "pg";
    QTest::newRow("nM") << "nM" << "molar" << "M" << "nM";
    QTest::newRow("pM") << "pM" << "molar" << "M" << "pM";
    QTest::newRow("M") << "M" << "molar" << "M" << "M";
    // The slash is looked at before the M: the unit counts as mass per volume even though its
    // amount part, mM, is a molar unit.
    QTest::newRow("mM/ml slash wins over M") << "mM/ml" << "masspervol" << "g/L" << "mM";
    QTest::newRow("leading slash") << "/ul" << "" << "" << "";
    QTest::newRow("volume only") << "ul" << "" << "" << "";
    QTest::newRow("empty") << "" << "" << "" << "";
    QTest::newRow("lower-case m is not molar") << "mm" << "" << "" << "";
}

// The three answers describe one unit and have to agree: where a row expects no kind, it expects
// an empty base and an empty amount too.
void ConverterTest::kinds()
{
    QFETCH(QString, unit);
    QFETCH(QString, kind);
    QFETCH(QString, base);
    QFETCH(QString, amount);
    QCOMPARE(Converter::unitKind(unit), kind);
    QCOMPARE(Converter::baseUnit(unit), base);
    QCOMPARE(Converter::amountUnit(unit), amount);
}

void ConverterTest::quantities_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("expected");
    // 50 ul is 50 times 1e-6 litres, which is 5e-5.
    QTest::newRow("toBaseVolume ul") << "toBaseVolume" << 50.0 << "ul" << 5e-5;
    QTest::newRow("fromBaseVolume ul") << "fromBaseVolume" << 5e-5 << "ul" << 50.0;
    QTest::newRow("toBaseVolume uL") << "toBaseVolume" << 50.0 << "uL" << 5e-5;
    QTest::newRow("toBaseVolume mL") << "toBaseVolume" << 2.0 << "mL" << 0.002;
    QTest::newRow("fromBaseVolume nL") << "fromBaseVolume" << 1e-9 << "nL" << 1.0;
    QTest::newRow("toBaseVolume \u00b5L") << "toBaseVolume" << 50.0 << QStringLiteral("\u00b5L") << 5e-5;
    QTest::newRow("toBaseVolume \u03bcl") << "toBaseVolume" << 50.0 << QStringLiteral("\u03bcl") << 5e-5;
    QTest::newRow("fromBaseVolume UL is infinite") << "fromBaseVolume" << 1.0 << "UL" << inf;
    QTest::newRow("toBaseVolume UL is 0") << "toBaseVolume" << 1.0 << "UL" << 0.0;
    // Were the prefix read without regard to case, M could pass for mega and 5 would become 5e6
    // instead of 5e-3.
    QTest::newRow("toBaseMolar mM is milli, not mega") << "toBaseMolar" << 5.0 << "mM" << 5e-3;
    QTest::newRow("fromBaseAmount ng") << "fromBaseAmount" << 1e-9 << "ng" << 1.0;
    QTest::newRow("fromBaseAmount mM") << "fromBaseAmount" << 0.001 << "mM" << 1.0;
    // The amount functions take mass units and molar units alike, as the rows around this one
    // show, but a volume is no amount and gives NaN.
    QTest::newRow("fromBaseAmount ul is NaN") << "fromBaseAmount" << 1.0 << "ul" << notANumber;
    QTest::newRow("toBaseAmount mg") << "toBaseAmount" << 2.0 << "mg" << 0.002;
    QTest::newRow("toBaseAmount uM") << "toBaseAmount" << 3.0 << "uM" << 3e-6;
    QTest::newRow("toBaseAmount pl is NaN") << "toBaseAmount" << 3.0 << "pl" << notANumber;
    QTest::newRow("toBaseMass ug") << "toBaseMass" << 4.0 << "ug" << 4e-6;
    QTest::newRow("fromBaseMass pg") << "fromBaseMass" << 1e-12 << "pg" << 1.0;
    QTest::newRow("toBaseMolar nM") << "toBaseMolar" << 5.0 << "nM" << 5e-9;
    QTest::newRow("fromBaseMolar M") << "fromBaseMolar" << 2.0 << "M" << 2.0;
    QTest::newRow("fromBaseMolar unknown is infinite") << "fromBaseMolar" << 2.0 << "xM" << inf;
    QTest::newRow("scaleMassPerVolume ng/ul forward") << "scaleMassPerVolume" << 1.0 << "ng/ul" << 0.001;
    QTest::newRow("scaleMolar mM forward") << "scaleMolar" << 1.0 << "mM" << 0.001;
}

void ConverterTest::quantities()
{
    QFETCH(QString, operation);
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(double, expected);
    // The operation column picks the function by name from this map. The two scale functions take
    // a direction as well, so lambdas fix it to "Forward" to fit the common signature.
    const QMap<QString, std::function<double(double, const QString &)>> operations = {
        {"toBaseVolume", &Converter::toBaseVolume},
        {"fromBaseVolume", &Converter::fromBaseVolume},
        {"toBaseMass", &Converter::toBaseMass},
        {"fromBaseMass", &Converter::fromBaseMass},
        {"toBaseMolar", &Converter::toBaseMolar},
        {"fromBaseMolar", &Converter::fromBaseMolar},
        {"toBaseAmount", &Converter::toBaseAmount},
        {"fromBaseAmount", &Converter::fromBaseAmount},
        {"scaleMassPerVolume", [](double v, const QString &u) { return Converter::scaleMassPerVolume(v, u, "Forward"); }},
        {"scaleMolar", [](double v, const QString &u) { return Converter::scaleMolar(v, u, "Forward"); }},
    };
    // A misspelt operation has to stop here: value() would return an empty std::function, and
    // calling that throws.
    QVERIFY(operations.contains(operation));
    compareNumber(operations.value(operation)(value, unit), expected);
}

void ConverterTest::directionIsCaseSensitive()
{
    // The direction is plain text and must match exactly; in lower case it gives NaN and does not
    // fall back to one of the two directions.
    QVERIFY(std::isnan(Converter::scaleMolar(1, "mM", "forward")));
    QVERIFY(std::isnan(Converter::scaleMassPerVolume(1, "ng/ul", "reverse")));
    compareNumber(Converter::scaleMolar(0.001, "mM", "Reverse"), 1.0);
    compareNumber(Converter::scaleMassPerVolume(0.001, "ng/ul", "Reverse"), 1.0);
}

void ConverterTest::molarMassOfZero()
{
    // Going from mass to molar divides by the molar mass, so 0 gives infinity; the other way
    // multiplies and gives 0. Between two molar units the molar mass plays no part and the factor
    // is 1. An unknown unit also gets 1, so this factor alone does not reveal it.
    QCOMPARE(Converter::kindFactor("ng/ul", "mM", 0), inf);
    QCOMPARE(Converter::kindFactor("mM", "ng/ul", 0), 0.0);
    QCOMPARE(Converter::kindFactor("mM", "uM", 0), 1.0);
    QCOMPARE(Converter::kindFactor("xyz", "ng/ul", 0), 1.0);
}

QTEST_GUILESS_MAIN(ConverterTest)
#include "tst_converter.moc"
