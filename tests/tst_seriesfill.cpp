/*
 * Checks the values of a series, the wells they go into and the wells kept for controls, by
 * calling seriesValues(), replicateFill() and controlWells() directly. Data rows name wells, which
 * become plate indexes for the call and names again for the comparison. The fill tests run a
 * linear series from 1 to the number of concentrations, so a well's value is the number of its
 * level, and one joined string checks wells, order and values at once.
 */
#include "core/plan/seriesfill.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"

#include <QtTest>

// Lets FillMode travel through the test data as a QVariant. The fill order goes as an int and is
// cast back in each test, so it needs no such declaration.
Q_DECLARE_METATYPE(FillMode)

// Where an applied series goes: the selected wells in fill order, each
// concentration in as many wells as there are replicates. No window.
class SeriesFillTest : public QObject
{
    Q_OBJECT

private slots:
    void endPointsAreExact_data();
    void endPointsAreExact();
    void replicateFill_data();
    void replicateFill();
    void otherPlateSizes_data();
    void otherPlateSizes();
    void controlsFollowTheSeries_data();
    void controlsFollowTheSeries();
};

namespace {

// "A1 B1 C1" as plate indexes.
QList<int> wells(const QString &names)
{
    // The order of the names is kept, so a row can pass wells out of plate order.
    QList<int> indexes;
    for (const QString &name : names.split(' ', Qt::SkipEmptyParts))
        indexes.append(PlateFormat().wellIndexOfEitherSpelling(name));
    return indexes;
}

// Every well of the rectangle from first to last, in plate order.
QList<int> rectangle(const QString &first, const QString &last)
{
    const int from = PlateFormat().wellIndex(first);
    const int to = PlateFormat().wellIndex(last);
    QList<int> indexes;
    // An index is row * columns + column. A1 to B2 is 0 to 13 on 12 columns: rows 0 to 1 and
    // columns 0 to 1 give 0, 1, 12, 13. The first well must be the upper left corner, or the loops
    // add nothing.
    for (int row = from / PlateFormat().columns(); row <= to / PlateFormat().columns(); ++row) {
        for (int column = from % PlateFormat().columns(); column <= to % PlateFormat().columns(); ++column)
            indexes.append(row * PlateFormat().columns() + column);
    }
    return indexes;
}

} // namespace

// The first and last wells hold exactly what was entered, and an
// exponential series steps by one ratio, exact where the ratio is.
void SeriesFillTest::endPointsAreExact_data()
{
    QTest::addColumn<FillMode>("mode");
    QTest::addColumn<double>("minVal");
    QTest::addColumn<double>("maxVal");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("exact"); // every value, where each is known exactly
    // 0 stands for no ratio and switches that check off, as the linear rows do.
    QTest::addColumn<double>("ratio");        // between neighbours of an exponential series
    QTest::newRow("1 to 1000 over four wells") << FillMode::Exponential << 1.0 << 1000.0 << 4
                                               << QList<double>{1, 10, 100, 1000} << 10.0;
    // Eleven wells make ten steps, so the ratio is the tenth root of 10.
    QTest::newRow("1 to 10 over eleven wells") << FillMode::Exponential << 1.0 << 10.0 << 11 << QList<double>()
                                               << 1.2589254117941673;
    // Eight points make seven steps of 3, and 3 to the 7th is 2187, hence the lowest value of 10 /
    // 2187.
    QTest::newRow("8 points 1:3 down from 10") << FillMode::Exponential << 10.0 / 2187 << 10.0 << 8
                                               << QList<double>() << 3.0;
    QTest::newRow("descending 100 to 1") << FillMode::Exponential << 100.0 << 1.0 << 3
                                         << QList<double>{100, 10, 1} << 0.1;
    QTest::newRow("linear 0 to 1 over eleven wells") << FillMode::Linear << 0.0 << 1.0 << 11 << QList<double>()
                                                     << 0.0;
    // Neither 0.1 nor 0.7 has an exact binary form, so a last value reached by adding up steps
    // could miss 0.7 by a rounding error.
    QTest::newRow("linear 0.1 to 0.7") << FillMode::Linear << 0.1 << 0.7 << 7 << QList<double>() << 0.0;
}

void SeriesFillTest::endPointsAreExact()
{
    QFETCH(FillMode, mode);
    QFETCH(double, minVal);
    QFETCH(double, maxVal);
    QFETCH(int, count);
    QFETCH(QList<double>, exact);
    QFETCH(double, ratio);
    const QList<double> values = seriesValues(mode, minVal, maxVal, count);
    // Checked before first() and last(), which must not be called on an empty list.
    QCOMPARE(values.size(), count);
    // Exactly, not within QCOMPARE's rounding of doubles.
    QVERIFY2(values.first() == minVal, qPrintable(QString::number(values.first(), 'g', 17)));
    QVERIFY2(values.last() == maxVal, qPrintable(QString::number(values.last(), 'g', 17)));
    if (!exact.isEmpty())
        QCOMPARE(values, exact);
    for (int k = 0; k + 1 < count; ++k) {
        // The smaller and larger end are picked here because a descending series has minVal above
        // maxVal. Rounding must not carry a value past either end.
        QVERIFY2(std::min(minVal, maxVal) <= values.at(k + 1) && values.at(k + 1) <= std::max(minVal, maxVal),
                 qPrintable(QString::number(values.at(k + 1), 'g', 17)));
        // The tolerance is relative, a few units in the last place of a double, which leaves room
        // for the rounding of both values and of the division.
        if (ratio != 0)
            QVERIFY(std::abs(values.at(k + 1) / values.at(k) - ratio) <= 8e-16 * ratio);
    }
}

void SeriesFillTest::replicateFill_data()
{
    QTest::addColumn<QList<int>>("selected"); // in plate order
    QTest::addColumn<int>("replicates");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected"); // "WELL=VALUE" in fill order, linear from 1 to the count

    QTest::newRow("one replicate, row by row is plate order")
        << rectangle("A1", "B2") << 1 << int(FillOrder::RowByRow) << "A1=1 A2=2 B1=3 B2=4";
    QTest::newRow("one replicate, column by column")
        << rectangle("A1", "B2") << 1 << int(FillOrder::ColumnByColumn) << "A1=1 B1=2 A2=3 B2=4";
    QTest::newRow("duplicates along the rows")
        << rectangle("A1", "B2") << 2 << int(FillOrder::RowByRow) << "A1=1 A2=1 B1=2 B2=2";
    QTest::newRow("duplicates down the columns")
        << rectangle("A1", "B2") << 2 << int(FillOrder::ColumnByColumn) << "A1=1 B1=1 A2=2 B2=2";
    // 24 wells in threes make 8 concentrations, so each level fills one column of the three rows.
    QTest::newRow("triplicates down three rows of eight columns")
        << rectangle("A1", "C8") << 3 << int(FillOrder::ColumnByColumn)
        << "A1=1 B1=1 C1=1 A2=2 B2=2 C2=2 A3=3 B3=3 C3=3 A4=4 B4=4 C4=4 A5=5 B5=5 C5=5 A6=6 B6=6 C6=6 "
           "A7=7 B7=7 C7=7 A8=8 B8=8 C8=8";
    // C3 comes last in the selection, yet the columns decide: column 1 gives A1 and H1, column 3
    // gives B3 and C3, column 12 gives A_12 and H_12.
    QTest::newRow("an odd shape, down the columns")
        << wells("A1 A_12 B3 H1 H_12 C3") << 2 << int(FillOrder::ColumnByColumn)
        << "A1=1 H1=1 B3=2 C3=2 A_12=3 H_12=3";
    QTest::newRow("all replicates of one concentration")
        << wells("A1 A2 A3") << 3 << int(FillOrder::RowByRow) << "A1=1 A2=1 A3=1";
    // 7 / 3 rounds down to 2 levels, so the call still gets a plausible count; the empty result
    // has to come from replicateFill() seeing the well left over.
    QTest::newRow("7 wells in triplicate are refused") << rectangle("A1", "A7") << 3 << int(FillOrder::RowByRow)
                                                       << "";
    QTest::newRow("fewer wells than replicates are refused")
        << wells("A1 A2") << 3 << int(FillOrder::ColumnByColumn) << "";
    QTest::newRow("no wells") << QList<int>() << 1 << int(FillOrder::RowByRow) << "";
}

void SeriesFillTest::replicateFill()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, replicates);
    QFETCH(int, order);
    QFETCH(QString, expected);
    // The number of concentrations, which is also the last value of the series; the condition
    // keeps a replicate count of 0 from dividing.
    const int count = replicates > 0 ? selected.size() / replicates : 0;
    QStringList made;
    // The leading :: is needed, since inside the class the plain name means the test method. Whole
    // values print without decimals, so 1.0 reads as 1 in the expected text.
    for (const auto &well : ::replicateFill(selected, replicates, FillOrder(order), PlateFormat(), FillMode::Linear, 1,
                                            count))
        made.append(QStringLiteral("%1=%2").arg(PlateFormat().wellNames().at(well.first)).arg(well.second));
    QCOMPARE(made.join(' '), expected);
}

void SeriesFillTest::otherPlateSizes_data()
{
    QTest::addColumn<int>("plateWells");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("replicates");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");
    // O_23 is index 358 of 384, P_23 index 382: down the columns they follow each other.
    QTest::newRow("384, duplicates down the columns")
        << 384 << QStringList{"O_23", "O_24", "P_23", "P_24"} << 2 << int(FillOrder::ColumnByColumn)
        << "O_23=1 P_23=1 O_24=2 P_24=2";
    // Given out of order on purpose. With 48 columns row AA starts at 26 * 48 = 1248, so AA_48 is
    // 1295 and AB1 follows at 1296.
    QTest::newRow("1536, along the rows from row AA")
        << 1536 << QStringList{"AB1", "AA_48", "AA1"} << 1 << int(FillOrder::RowByRow) << "AA1=1 AA_48=2 AB1=3";
    // By index A_48 (47) comes before AF1 (1488), but down the columns AF1 is in the first column
    // and so comes first.
    QTest::newRow("1536, down the columns")
        << 1536 << QStringList{"AF_48", "A_48", "AF1"} << 1 << int(FillOrder::ColumnByColumn) << "AF1=1 A_48=2 AF_48=3";
    QTest::newRow("6, duplicates down the columns")
        << 6 << QStringList{"A1", "A2", "A3", "B1", "B2", "B3"} << 2 << int(FillOrder::ColumnByColumn)
        << "A1=1 B1=1 A2=2 B2=2 A3=3 B3=3";
}

// The fill order is the plate's own: its rows and columns.
void SeriesFillTest::otherPlateSizes()
{
    QFETCH(int, plateWells);
    QFETCH(QStringList, selected);
    QFETCH(int, replicates);
    QFETCH(int, order);
    QFETCH(QString, expected);
    // The names are resolved with the same format that the fill gets: B1 is index 3 on a 6-well
    // plate and 12 on a 96-well one.
    const PlateFormat format = PlateFormat::ofWellCount(plateWells);
    QList<int> indexes;
    for (const QString &name : selected)
        indexes.append(format.wellIndex(name));
    QStringList made;
    for (const auto &well : ::replicateFill(indexes, replicates, FillOrder(order), format, FillMode::Linear, 1,
                                            selected.size() / replicates))
        made.append(QStringLiteral("%1=%2").arg(format.wellNames().at(well.first)).arg(well.second));
    QCOMPARE(made.join(' '), expected);
}

// The controls take the last wells in fill order, the series the ones
// before them, lowest first.
void SeriesFillTest::controlsFollowTheSeries_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("controls");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected"); // the controls in fill order

    QTest::newRow("two after the series along the rows")
        << rectangle("A1", "C9") << 2 << int(FillOrder::RowByRow) << "C8 C9";
    // Down the columns the 27 wells end with A9, B9, C9, so two controls leave A9 to the series.
    QTest::newRow("two after the series down the columns")
        << rectangle("A1", "C9") << 2 << int(FillOrder::ColumnByColumn) << "B9 C9";
    // Three controls take the whole of column 9 and leave 24 wells to the series.
    QTest::newRow("a column of its own down the columns")
        << rectangle("A1", "C9") << 3 << int(FillOrder::ColumnByColumn) << "A9 B9 C9";
    QTest::newRow("none asked") << rectangle("A1", "A4") << 0 << int(FillOrder::RowByRow) << "";
    // Two controls would use up both wells, and then none are given rather than a plate of
    // controls alone.
    QTest::newRow("no well left for the series") << wells("A1 A2") << 2 << int(FillOrder::RowByRow) << "";
}

void SeriesFillTest::controlsFollowTheSeries()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, controls);
    QFETCH(int, order);
    QFETCH(QString, expected);
    QStringList made;
    // The names are joined in the order returned, so the right wells in the wrong order fail too.
    for (int well : controlWells(selected, controls, FillOrder(order), PlateFormat()))
        made.append(PlateFormat().wellNames().at(well));
    QCOMPARE(made.join(' '), expected);
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(SeriesFillTest)
#include "tst_seriesfill.moc"
