// Every number meant for a person (the report, the plate map, the well
// list, the tool tips and the table, which read cells through
// readableCell) shows at most six significant digits in plain decimals,
// however many a cell holds and whether it holds them as a number or, as a
// plate read from a file does, as text.

#include "core/plate/readablenumbers.h"
#include "core/outputs/exports.h"
#include "core/plan/series.h"

#include <QtTest>

class ReadableNumbersTest : public QObject
{
    Q_OBJECT

private slots:
    void sixSignificantDigits_data();
    void sixSignificantDigits();
};

namespace {

// One well of a series whose numbers came out of arithmetic, as a file of
// 17 digits keeps them.
QList<SeriesRow> rowsOf(const QVariant &concentration, double wellVolume, double stockVolume)
{
    SeriesRow row;
    row.well = QStringLiteral("A1");
    row.concentration = concentration;
    row.wellVolume = wellVolume;
    row.stockVolume = stockVolume;
    row.bufferVolume = wellVolume - row.stockVolume;
    row.dilutionName = QStringLiteral("d");
    row.concentrationUnit = QStringLiteral("uM");
    row.volumeUnit = QStringLiteral("ul");
    row.stockConcentration = 3 * concentration.toDouble();
    row.stockUnit = QStringLiteral("uM");
    row.molarMass = 1000;
    return {row};
}

} // namespace

void ReadableNumbersTest::sixSignificantDigits_data()
{
    QTest::addColumn<QVariant>("concentration");
    QTest::addColumn<double>("wellVolume");
    QTest::addColumn<double>("stockVolume");
    QTest::addColumn<QString>("concentrationShown");
    QTest::addColumn<QString>("volumeShown");
    QTest::addColumn<QString>("stockVolumeShown");
    QTest::newRow("a lowest of 10/3^7") << QVariant(10.0 / 2187) << 100.0 << 100.0 / 3 << "0.00457247" << "100"
                                        << "33.3333";
    QTest::newRow("the same read back from a file, as text")
        << QVariant(QStringLiteral("0.0045724737082761778")) << 100.0 << 100.0 / 3 << "0.00457247" << "100"
        << "33.3333";
    QTest::newRow("a rounding under 10") << QVariant(9.9999999999999947) << 9.9999999999999947
                                         << 9.9999999999999947 / 3 << "10" << "10" << "3.33333";
    QTest::newRow("0.1 as a file keeps it, as text") << QVariant(QStringLiteral("0.10000000000000001")) << 12.5
                                                     << 12.5 / 3 << "0.1" << "12.5" << "4.16667";
    QTest::newRow("a stock volume too small for six digits before the exponent")
        << QVariant(QStringLiteral("1e-05")) << 0.3 << 2.2862368541380889e-05 << "0.00001" << "0.3"
        << "0.0000228624";
}

void ReadableNumbersTest::sixSignificantDigits()
{
    QFETCH(QVariant, concentration);
    QFETCH(double, wellVolume);
    QFETCH(double, stockVolume);
    QFETCH(QString, concentrationShown);
    QFETCH(QString, volumeShown);
    QFETCH(QString, stockVolumeShown);
    const QList<SeriesRow> rows = rowsOf(concentration, wellVolume, stockVolume);
    QCOMPARE(readableCell(concentration), concentrationShown);

    const QStringList mapLine = QString::fromUtf8(plateMapCsv(rows, PlateFormat())).split("\r\n").value(1).split(',');
    QCOMPARE(mapLine.value(1), concentrationShown);

    const QStringList wellLine = QString::fromUtf8(wellListCsv(rows)).split("\r\n").value(1).split(',');
    QCOMPARE(wellLine.value(4), concentrationShown);
    QCOMPARE(wellLine.value(6), stockVolumeShown);
    QCOMPARE(wellLine.value(8), volumeShown);

    const QList<Series> series = findSeries(rows);
    const QString report = reportContent(Report{rows, QString(), planSeries(series, PipettingLimits()),
                                                PipettingLimits(), PlateFormat()})
                                   .html;
    QVERIFY2(report.contains(concentrationShown + " uM"), qPrintable(report));
    QVERIFY2(report.contains(volumeShown + " ul"), qPrintable(report));
    QVERIFY2(report.contains(stockVolumeShown + " ul"), qPrintable(report));
    QVERIFY(!report.contains("9999999") && !report.contains("0000001") && !report.contains("e-0"));
}

QTEST_MAIN(ReadableNumbersTest)
#include "tst_readablenumbers.moc"
