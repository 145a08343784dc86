// The printed report as the printer gets it: what the core says it shows,
// laid out by the report library. Texts of the plate are shown cut, so that
// a report grows with its wells and not with what a cell holds.

#include "core/outputs/exports.h"
#include "core/plate/model.h"
#include "core/plan/series.h"
#include "core/plate/wellnames.h"
#include "report/printedreport.h"

#include <QTextDocument>
#include <QtTest>

#include <algorithm>
#include <ctime>

class ReportTest : public QObject
{
    Q_OBJECT

private slots:
    void shownTexts_data();
    void shownTexts();
    void longNamesCostWhatShortOnesCost();
    void plateAsTheWindowDrawsIt();
};

namespace {

// A series of one well of the first row, named NAME, that the checks find
// fault with: its 1000 ul do not fit a well of 360 ul.
SeriesRow faultyWell(const QString &name, int column)
{
    SeriesRow row;
    row.well = wellName(0, column);
    row.concentration = 1.0;
    row.wellVolume = 1000;
    row.stockVolume = 1;
    row.bufferVolume = 999;
    row.dilutionName = name;
    row.sample = name;
    row.buffer = name;
    row.concentrationUnit = QStringLiteral("ng/ul");
    row.volumeUnit = QStringLiteral("ul");
    row.stockConcentration = 1000;
    row.stockUnit = QStringLiteral("ng/ul");
    row.molarMass = 1000;
    return row;
}

Report reportOf(const QList<SeriesRow> &rows)
{
    const PipettingLimits limits;
    return Report{rows, QString(), planSeries(findSeries(rows), limits), limits, PlateFormat()};
}

QString laidOut(const Report &report)
{
    QTextDocument document;
    buildReport(&document, report);
    return document.toPlainText();
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The least thread CPU time of a few PDFs of the report: the least is the
// one that other work on the machine disturbed least.
double pdfSeconds(const Report &report)
{
    double least = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = threadSeconds();
        const QByteArray pdf = reportPdf(report);
        least = std::min(least, threadSeconds() - start);
        if (pdf.isEmpty())
            return 1e9;
    }
    return least;
}

} // namespace

void ReportTest::shownTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("shown"); // what the report says of it, among the rest

    const QString n80(80, QLatin1Char('n'));
    const QString cut = n80 + "...";
    const QString twoMegabytes(2 * 1024 * 1024, QLatin1Char('n'));
    // The name heads its series (there are two) and starts its finding.
    QTest::newRow("a name of 80 characters is shown whole")
        << "name" << n80 << QStringList{n80 + ": A1\n", n80 + ", A1: 1000 ul"};
    QTest::newRow("a name of 81 is cut to 80") << "name" << n80 + "n" << QStringList{cut + ": A1\n", cut + ", A1: 1000 ul"};
    QTest::newRow("a name of 2 MB is cut to 80")
        << "name" << twoMegabytes << QStringList{cut + ": A1\n", cut + ", A1: 1000 ul"};
    const QString n79(79, QLatin1Char('n'));
    QTest::newRow("a cut never parts a character of two halves")
        << "name" << n79 + QString::fromUtf8("\xF0\x9F\x98\x80") + n80 << QStringList{n79 + "...: A1\n"};
    // A unit the converter does not know: the plan is refused, quoting it.
    QTest::newRow("a series unit of 2 MB")
        << "series unit" << twoMegabytes << QStringList{"\n1 " + cut + "\n", "series unit \"" + cut + "\""};
    QTest::newRow("a volume unit of 2 MB")
        << "volume unit" << twoMegabytes << QStringList{"\n1000 " + cut + "\n", "volume unit \"" + cut + "\""};
    QTest::newRow("a concentration of 2 MB that is no number")
        << "concentration" << twoMegabytes << QStringList{"\n" + cut + " ng/ul\n", "not a number: '" + cut + "'"};
}

void ReportTest::shownTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, given);
    QFETCH(QStringList, shown);
    SeriesRow row = faultyWell(QStringLiteral("d"), 0);
    if (field == QLatin1String("name")) {
        row.dilutionName = given;
    } else if (field == QLatin1String("series unit")) {
        row.concentrationUnit = given;
    } else if (field == QLatin1String("volume unit")) {
        row.volumeUnit = given;
    } else {
        row.concentration = given;
        row.unreadableNumbers = {{PlateColumn::Concentration, given}};
    }
    const QString text = laidOut(reportOf({row, faultyWell(QStringLiteral("Other"), 1)}));
    for (const QString &part : shown)
        QVERIFY2(text.contains(part), qPrintable(part.left(200) + " is not in:\n" + text.left(4000)));
    QVERIFY2(!text.contains(QString(81, QLatin1Char('n'))), "the report shows more than 80 characters of a text");
}

// A word is laid out from its start for every line it wraps to: names of
// 32,000 characters once took seconds a series where short ones take
// milliseconds. The report of eight such series costs no more than three
// times the report of the same wells with names of eight characters.
void ReportTest::longNamesCostWhatShortOnesCost()
{
    QList<SeriesRow> longNames;
    QList<SeriesRow> shortNames;
    for (int column = 0; column < 8; ++column) {
        const QChar letter(QLatin1Char(char('a' + column)));
        longNames.append(faultyWell(QString(32000, letter), column));
        shortNames.append(faultyWell(QString(8, letter), column));
    }
    const Report longReport = reportOf(longNames);
    const Report shortReport = reportOf(shortNames);
    // The first report loads the fonts.
    QVERIFY(!reportPdf(shortReport).isEmpty());
    const double shortSeconds = pdfSeconds(shortReport);
    const double longSeconds = pdfSeconds(longReport);
    QVERIFY2(longSeconds <= 3 * shortSeconds,
             qPrintable(QStringLiteral("long names: %1 s, short names: %2 s").arg(longSeconds).arg(shortSeconds)));
}

// A 1:3 series in A1 to A3 and a control in A4: the report's plate shades,
// labels and rings them as the window does, and its legend says the range.
void ReportTest::plateAsTheWindowDrawsIt()
{
    QList<SeriesRow> rows;
    const QList<double> concentrations{9, 3, 1, 0};
    for (int k = 0; k < concentrations.size(); ++k) {
        SeriesRow row = faultyWell(QStringLiteral("d"), k);
        row.concentration = concentrations.at(k);
        row.concentrationUnit = QStringLiteral("uM");
        row.wellVolume = 50;
        rows.append(row);
    }
    rows[3].role = WellRole::Control;
    const Report report = reportOf(rows);
    const ReportContent content = reportContent(report);
    QCOMPARE(content.wellLabels.mid(0, 5), QStringList({"9.00 uM", "3.00 uM", "1.00 uM", "0 uM", ""}));
    QCOMPARE(content.controls.mid(0, 5), QVector<bool>({false, false, false, true, false}));
    // on a logarithmic scale: 1 uM a third of the way to full, not a ninth,
    // in the first series' orange
    QCOMPARE(content.wellColours.mid(0, 4),
             QVector<ShadeColour>({{230, 159, 0}, {236, 183, 64}, {243, 207, 128}, {255, 255, 255}}));
    QCOMPARE(content.legend.size(), 1);
    QCOMPARE(content.legend.first().legendText(), QStringLiteral("d: 1.00 uM to 9.00 uM, log scale"));

    QTextDocument document;
    buildReport(&document, report);
    const QImage plate =
            document.resource(QTextDocument::ImageResource, QUrl(ReportContent::plateImageName())).value<QImage>();
    // Wells of 30 pixels from (30, 30): A4's ring above its centre, violet;
    // A5 white there; the legend's bar under the plate in the series' colours.
    const QColor ring = plate.pixelColor(135, 36);
    QVERIFY2(ring.blue() > 120 && ring.green() < 150, qPrintable(ring.name()));
    QCOMPARE(plate.pixelColor(165, 36), QColor(Qt::white));
    QVERIFY(plate.height() > 30 * 9 + 2 * 16);
    const QColor bar = plate.pixelColor(15 + 44, 30 * 9 + 8 + 16 + 8);
    QVERIFY2(bar.red() > 200 && bar.blue() < 60, qPrintable(bar.name()));
}

QTEST_MAIN(ReportTest)
#include "tst_report.moc"
