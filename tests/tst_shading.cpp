// How the plate reads at a glance, worked out without a window: the scale
// each series is shaded on, the fill level of its wells, what its legend
// says, the concentration a well shows, and which wells are controls.

#include "core/plan/shading.h"
#include "core/plate/wellnames.h"

#include <QtTest>

// Qt Test fills a table from each slot ending in _data and then runs the slot of the same name
// once per table row. The shading tests build SeriesRow lists with seriesOf and oneToThree, hand
// them to findSeries and plateShading, and read back levels and hues by row index and the legend
// by series. The label tests call free functions that turn a concentration into text and break
// that text into lines. Each test builds its own rows and the class holds no state, so the tests
// do not depend on their order.
class ShadingTest : public QObject
{
    Q_OBJECT

private slots:
    void scaleAndLevels_data();
    void scaleAndLevels();
    void seriesShadeThemselves();
    void eachSeriesItsHue();
    void concentrationLabel_data();
    void concentrationLabel();
    void labelLines_data();
    void labelLines();
    void wellLabel_data();
    void wellLabel();
};

namespace {

// One series in the wells A1, A2 ... of the first row, a concentration
// each, as a dilution applied through the form leaves it.
QList<SeriesRow> seriesOf(const QVariantList &concentrations, const QString &name = QStringLiteral("d"))
{
    QList<SeriesRow> rows;
    for (int k = 0; k < concentrations.size(); ++k) {
        SeriesRow row;
        // The plate row is fixed at 0 and k is the column, so a test that puts several series on
        // one plate must rename the wells afterwards or they would all claim A1, A2 and so on.
        row.well = wellName(0, k);
        // The variant goes in unconverted, which lets the wellLabel test pass text or an unset
        // value through the same helper.
        row.concentration = concentrations.at(k);
        row.dilutionName = name;
        row.sample = name;
        row.concentrationUnit = QStringLiteral("uM");
        row.volumeUnit = QStringLiteral("ul");
        row.wellVolume = 50;
        row.stockConcentration = 10000;
        row.stockUnit = QStringLiteral("uM");
        rows.append(row);
    }
    return rows;
}

// A 1:3 series of count points from top down, each in replicates wells.
QVariantList oneToThree(double top, int count, int replicates = 1)
{
    QVariantList values;
    // Each point is divided from top directly, and replicates of a point stand next to each other:
    // oneToThree(9, 3, 3) gives 9, 9, 9, 3, 3, 3, 1, 1, 1.
    for (int k = 0; k < count; ++k) {
        for (int r = 0; r < replicates; ++r)
            values.append(top / std::pow(3.0, k));
    }
    return values;
}

} // namespace

void ShadingTest::scaleAndLevels_data()
{
    QTest::addColumn<QVariantList>("concentrations");
    QTest::addColumn<int>("scale"); // ShadingScale
    // Levels are percentages in row order. On the logarithmic scale n different concentrations
    // above 0 start at 100/n and rise to 100 with the logarithm: for 1, 10, 90 and 1000 the start
    // is 25, and 90 lands at 25 + 75 * 1.95424 / 3 = 73.8561.
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    const int linear = int(ShadingScale::Linear);
    const int logarithmic = int(ShadingScale::Logarithmic);
    // Eight points 1:3 step evenly from white to full, the lowest one step
    // above white; shaded by their share of the highest, five would be white.
    QTest::newRow("1:3 steps evenly") << oneToThree(2187, 8) << logarithmic
                                      << QList<double>{100, 87.5, 75, 62.5, 50, 37.5, 25, 12.5} << 1.0 << 2187.0;
    // Steps count different concentrations, not wells: nine wells hold three values, so each step
    // is a third of the scale.
    QTest::newRow("1:3 in triplicate") << oneToThree(9, 3, 3) << logarithmic
                                       << QList<double>{100, 100, 100, 66.6667, 66.6667, 66.6667, 33.3333, 33.3333,
                                                        33.3333}
                                       << 1.0 << 9.0;
    // The blank stays white and the others step as if it were not there.
    QTest::newRow("1:3 with a blank") << QVariantList{9.0, 3.0, 1.0, 0.0} << logarithmic
                                      << QList<double>{100, 66.6667, 33.3333, 0} << 1.0 << 9.0;
    // The ratios are only nearly 2, so the choice of scale has to tolerate rounding, while lowest
    // is still expected as the value in the well.
    QTest::newRow("1:2 as the series fill rounds it")
            << QVariantList{100.0, 50.0000000001, 25.0, 12.4999999999} << logarithmic
            << QList<double>{100, 75, 50, 25} << 12.4999999999 << 100.0;
    // A linear level is the share of the highest concentration: 10 of 40 gives 25.
    QTest::newRow("equal steps") << QVariantList{10.0, 20.0, 30.0, 40.0} << linear
                                 << QList<double>{25, 50, 75, 100} << 10.0 << 40.0;
    // The blank takes level 0 but does not count as the lowest, which stays 10.
    QTest::newRow("equal steps with a blank") << QVariantList{0.0, 10.0, 20.0, 30.0} << linear
                                              << QList<double>{0, 33.3333, 66.6667, 100} << 10.0 << 30.0;
    QTest::newRow("one concentration") << QVariantList{5.0, 5.0, 5.0} << linear << QList<double>{100, 100, 100}
                                       << 5.0 << 5.0;
    // Two points make a single step, which says nothing about even spacing, and linear is
    // expected: 1 of 1000 is 0.1 percent.
    QTest::newRow("two concentrations") << QVariantList{1.0, 1000.0} << linear << QList<double>{0.1, 100} << 1.0
                                        << 1000.0;
    // With a highest of 0 there is no share to divide by; the levels must come out as 0.
    QTest::newRow("only blanks") << QVariantList{0.0, 0.0} << linear << QList<double>{0, 0} << 0.0 << 0.0;
    // Typed by hand, unevenly either way: whichever runs more evenly wins.
    QTest::newRow("mostly even ratios") << QVariantList{1.0, 10.0, 90.0, 1000.0} << logarithmic
                                        << QList<double>{25, 50, 73.8561, 100} << 1.0 << 1000.0;
    QTest::newRow("a negative well is white on either scale")
            << QVariantList{9.0, 3.0, 1.0, -1.0} << logarithmic << QList<double>{100, 66.6667, 33.3333, 0} << 1.0
            << 9.0;
}

void ShadingTest::scaleAndLevels()
{
    QFETCH(QVariantList, concentrations);
    QFETCH(int, scale);
    QFETCH(QList<double>, levels);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    const QList<SeriesRow> rows = seriesOf(concentrations);
    const PlateShading shading = plateShading(rows, findSeries(rows));
    // A failed QCOMPARE returns from the test, so first() below is not reached with an empty
    // legend. Blanks and replicates must not split the series either.
    QCOMPARE(shading.legend.size(), 1);
    const SeriesShading &series = shading.legend.first();
    QCOMPARE(int(series.scale), scale);
    QCOMPARE(series.lowest, lowest);
    QCOMPARE(series.highest, highest);
    QCOMPARE(series.unit, QStringLiteral("uM"));
    QCOMPARE(shading.levels.size(), levels.size());
    for (int k = 0; k < levels.size(); ++k) {
        // The expected levels are written to four decimals, 66.6667 for two thirds, so they are
        // compared within a fixed margin.
        QVERIFY2(qAbs(shading.levels.at(k) - levels.at(k)) < 1e-3,
                 qPrintable(QStringLiteral("well %1 at %2, not %3").arg(k).arg(shading.levels.at(k)).arg(levels.at(k))));
    }
    // The lowest concentration above 0 is where the legend's bar begins.
    if (lowest > 0)
        QCOMPARE(series.lowestLevel, shading.levels.at(concentrations.indexOf(lowest)));
}

void ShadingTest::seriesShadeThemselves()
{
    // A weak linear series beside a strong 1:3 one: each reaches full on its
    // own scale, and the legend lists them in the plate's order.
    QList<SeriesRow> rows = seriesOf({1.0, 2.0, 3.0}, QStringLiteral("weak"));
    // These rows are 900, 300 and 100 and come named A1 to A3, so they are moved to the second
    // plate row before joining the weak series.
    QList<SeriesRow> strong = seriesOf(oneToThree(900, 3), QStringLiteral("strong"));
    for (int k = 0; k < strong.size(); ++k)
        strong[k].well = wellName(1, k);
    rows += strong;
    SeriesRow empty;
    empty.well = QStringLiteral("C1");
    rows.append(empty);
    const PlateShading shading = plateShading(rows, findSeries(rows));
    // Levels follow the rows: 0 to 2 are weak, 3 to 5 strong, 6 the empty well. Weak rises, so its
    // full well is index 2; strong falls, so its full well is index 3.
    QCOMPARE(shading.levels.size(), 7);
    QCOMPARE(shading.levels.at(2), 100.0);
    QCOMPARE(shading.levels.at(3), 100.0);
    QCOMPARE(shading.levels.at(6), 0.0);
    QCOMPARE(shading.legend.size(), 2);
    // The range reads from lowest to highest whichever way the wells run, and only a logarithmic
    // scale is named.
    QCOMPARE(shading.legend.at(0).legendText(), QStringLiteral("weak: 1.00 uM to 3.00 uM"));
    QCOMPARE(shading.legend.at(1).legendText(), QStringLiteral("strong: 100 uM to 900 uM, log scale"));
    QCOMPARE(fillLevels(rows), shading.levels);
}

// Seven series on a plate: no two share a hue, in the wells or in the
// legend, and each series' weakest well is tinted clearly apart from the
// white of an empty well.
void ShadingTest::eachSeriesItsHue()
{
    QList<SeriesRow> rows;
    for (int s = 0; s < seriesHueCount; ++s) {
        QList<SeriesRow> series = seriesOf(oneToThree(10, 8), QStringLiteral("compound %1").arg(s));
        for (int k = 0; k < series.size(); ++k)
            series[k].well = wellName(s, k);
        rows += series;
    }
    SeriesRow empty;
    empty.well = QStringLiteral("H_12");
    rows.append(empty);
    const PlateShading shading = plateShading(rows, findSeries(rows));
    QCOMPARE(shading.legend.size(), seriesHueCount);
    QList<int> hues;
    QList<QPair<int, int>> fullColours;
    for (int s = 0; s < seriesHueCount; ++s) {
        // Series s fills rows s * 8 to s * 8 + 7, strongest first, so series 2 runs from 16 to 23.
        // The 8 must match the point count given to oneToThree above.
        const int top = s * 8;
        const int weakest = top + 7;
        QCOMPARE(shading.hues.at(top), shading.legend.at(s).hue);
        QCOMPARE(shading.hues.at(weakest), shading.legend.at(s).hue);
        QVERIFY(!hues.contains(shading.legend.at(s).hue));
        hues.append(shading.legend.at(s).hue);
        const ShadeColour full = shading.colour(top);
        // Green and blue are packed into one number, so the pair differs whenever any of the three
        // channels does.
        const QPair<int, int> key{full.red, full.green * 256 + full.blue};
        QVERIFY(!fullColours.contains(key));
        fullColours.append(key);
        const ShadeColour faint = shading.colour(weakest);
        // The distance from white is summed over the channels: 240, 245, 230 would give 15 + 10 +
        // 25 = 50 and pass.
        const int distance = (255 - faint.red) + (255 - faint.green) + (255 - faint.blue);
        QVERIFY2(distance >= 40, qPrintable(QStringLiteral("%1: %2 %3 %4").arg(s).arg(faint.red).arg(faint.green)
                                                    .arg(faint.blue)));
    }
    QVERIFY(shading.colour(rows.size() - 1) == ShadeColour());
}

void ShadingTest::concentrationLabel_data()
{
    QTest::addColumn<double>("concentration");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("label");
    QTest::newRow("one digit before the point") << 3.7 << "uM" << "3.70 uM";
    QTest::newRow("three before the point") << 370.0 << "nM" << "370 nM";
    QTest::newRow("below one") << 0.037 << "uM" << "0.0370 uM";
    // Digits past the third become zeros; the number is not shortened to an exponent.
    QTest::newRow("more digits than three") << 12345.0 << "nM" << "12300 nM";
    // The decimals must be settled after rounding: 9.996 to two decimals would read 10.00, four
    // digits instead of three.
    QTest::newRow("rounds up into the next digit") << 9.996 << "uM" << "10.0 uM";
    QTest::newRow("rounds half away from zero") << 1.2345 << "mM" << "1.23 mM";
    QTest::newRow("the third of a 1:3 series") << 1000.0 / 9 << "ng/ul" << "111 ng/ul";
    // Zero has no leading digit to count from, so it is shown without decimals.
    QTest::newRow("a blank") << 0.0 << "uM" << "0 uM";
    QTest::newRow("negative") << -1.5 << "uM" << "-1.50 uM";
    QTest::newRow("no unit") << 2.0 << "" << "2.00";
}

void ShadingTest::concentrationLabel()
{
    QFETCH(double, concentration);
    QFETCH(QString, unit);
    QFETCH(QString, label);
    // The slot of the same name hides the free function inside the class, so the leading :: is
    // needed here and in the two label tests below.
    QCOMPARE(::concentrationLabel(concentration, unit), label);
}

void ShadingTest::labelLines_data()
{
    QTest::addColumn<QString>("label");
    // The most characters a line may hold, the space included: "3.70 uM" needs 7. An empty list in
    // shown means the label is left out as a whole.
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("fits on one line") << "3.70 uM" << 7 << 3 << QStringList{"3.70 uM"};
    QTest::newRow("the unit on a line of its own") << "3.70 uM" << 6 << 3 << QStringList{"3.70", "uM"};
    QTest::newRow("two lines, room for one") << "3.70 uM" << 6 << 1 << QStringList();
    QTest::newRow("a number too long is not cut") << "0.00457 uM" << 6 << 3 << QStringList();
    // The number alone would fit in 4 characters, but it is not shown without its unit.
    QTest::newRow("a unit too long is not cut") << "12.5 ng/ul" << 4 << 3 << QStringList();
    QTest::newRow("just fits") << "12.5 ng/ul" << 5 << 2 << QStringList{"12.5", "ng/ul"};
    QTest::newRow("a well too small for a letter") << "1 uM" << 0 << 3 << QStringList();
    QTest::newRow("nothing to show") << "" << 6 << 3 << QStringList();
}

void ShadingTest::labelLines()
{
    QFETCH(QString, label);
    QFETCH(int, characters);
    QFETCH(int, lines);
    QFETCH(QStringList, shown);
    QCOMPARE(::labelLines(label, characters, lines), shown);
}

void ShadingTest::wellLabel_data()
{
    QTest::addColumn<QVariant>("concentration");
    QTest::addColumn<QString>("label");
    QTest::newRow("a number") << QVariant(0.5) << "0.500 uM";
    QTest::newRow("a number typed as text") << QVariant("2.5") << "2.50 uM";
    QTest::newRow("text that is no number") << QVariant("x") << "";
    QTest::newRow("an empty cell") << QVariant("") << "";
    QTest::newRow("never written") << QVariant() << "";
}

void ShadingTest::wellLabel()
{
    QFETCH(QVariant, concentration);
    QFETCH(QString, label);
    // One row is enough, and the uM in the expected labels is the unit seriesOf sets.
    QCOMPARE(::wellLabel(seriesOf({concentration}).first()), label);
}

// This main creates a QCoreApplication only, so the code tested here has to work without a GUI
// application.
QTEST_GUILESS_MAIN(ShadingTest)
#include "tst_shading.moc"
