#include "app/mainwindow.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateview.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The plan off the screen: every export against golden files, read back
// with a real CSV parser; the window and tessaro-cli write the same bytes
// and the same procedure; the PDF report is a real PDF holding the text.
class ExportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void goldenFiles_data();
    void goldenFiles();
    void csvReadsBack();
    void windowWritesTheSameBytes();
    void procedureMatchesTheWindow_data();
    void procedureMatchesTheWindow();
    void commandLineErrors_data();
    void commandLineErrors();
    void pdfReport();

private:
    // runs tessaro-cli; returns its exit status and fills its output
    int cli(const QStringList &arguments, QByteArray *out, QByteArray *err = nullptr) const;
    QByteArray golden(const QString &name) const;
    // the rows a CSV parser reads from a file, through Python's csv module
    QList<QStringList> parsedCsv(const QString &fileName) const;

    QTemporaryDir dir;
};

void ExportsTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

int ExportsTest::cli(const QStringList &arguments, QByteArray *out, QByteArray *err) const
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + "/../tessaro-cli", arguments);
    if (!process.waitForFinished(60000))
        return -1;
    *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray ExportsTest::golden(const QString &name) const
{
    QFile file(QFINDTESTDATA("data/golden/" + name));
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray("missing golden file");
}

QList<QStringList> ExportsTest::parsedCsv(const QString &fileName) const
{
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))))",
                             fileName});
    QList<QStringList> rows;
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields.append(field.toString());
        rows.append(fields);
    }
    return rows;
}

void ExportsTest::goldenFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("golden");
    const QString worked = QFINDTESTDATA("data/worked-example.xml");
    const QString two = QFINDTESTDATA("data/two-series.xml");
    const QString a1ToA4 = QStringLiteral("--wells=A1,A2,A3,A4");
    for (const QString format : {"platemap", "wells", "transfers", "gwl"}) {
        const QString name = format == QLatin1String("gwl") ? format : format + ".csv";
        QTest::addRow("worked example, %s", qPrintable(format))
            << QStringList{"export", format, worked, a1ToA4} << "worked-example." + name;
        QTest::addRow("molar series of two, %s", qPrintable(format))
            << QStringList{"export", format, two, a1ToA4} << "two-series." + name;
    }
    QTest::newRow("worked example, direct transfers")
        << QStringList{"export", "transfers", worked, "--method", "direct"} << "worked-example.direct.transfers.csv";
    QTest::newRow("whole molar plate, plate map") << QStringList{"export", "platemap", two}
                                                  << "two-series.whole.platemap.csv";
    QTest::newRow("whole molar plate, well list") << QStringList{"export", "wells", two}
                                                  << "two-series.whole.wells.csv";
}

void ExportsTest::goldenFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, golden);
    QByteArray out;
    QCOMPARE(cli(arguments, &out), 0);
    QCOMPARE(out, this->golden(golden));

    // -o writes the same bytes to a file.
    const QString written = dir.filePath("written");
    QCOMPARE(cli(arguments + QStringList{"-o", written}, &out), 0);
    QFile file(written);
    QVERIFY(file.open(QFile::ReadOnly));
    QCOMPARE(file.readAll(), this->golden(golden));
}

void ExportsTest::csvReadsBack()
{
    const QList<QStringList> wells = parsedCsv(QFINDTESTDATA("data/golden/two-series.whole.wells.csv"));
    QCOMPARE(wells.size(), 8);
    for (const QStringList &row : wells)
        QCOMPARE(row.size(), 13);
    QCOMPARE(wells.at(0).at(12), QStringLiteral("Molar mass"));
    // A name with a comma and quotes comes back whole.
    QCOMPARE(wells.at(1), QStringList({"A1", "Lysozyme, \"fresh\"", "Lysozyme", "PBS", "1", "uM", "0.1", "99.9",
                                       "100", "ul", "1", "mM", "14300"}));
    QCOMPARE(wells.at(5), QStringList({"B1", "BSA", "BSA", "Tris, pH 7.5", "2", "uM", "5.32", "194.68", "200", "ul",
                                       "5", "mg/ml", "66500"}));

    const QList<QStringList> map = parsedCsv(QFINDTESTDATA("data/golden/two-series.whole.platemap.csv"));
    QCOMPARE(map.size(), 9);
    QCOMPARE(map.at(0).mid(0, 3), QStringList({"Concentration (uM)", "1", "2"}));
    QCOMPARE(map.at(2).mid(0, 5), QStringList({"B", "2", "4", "8", ""}));
    for (const QStringList &row : map)
        QCOMPARE(row.size(), 13);

    const QList<QStringList> steps = parsedCsv(QFINDTESTDATA("data/golden/two-series.transfers.csv"));
    QCOMPARE(steps.at(1), QStringList({"Stock", "A1", "Mix", "A1", "1.5"}));
    QCOMPARE(steps.at(2), QStringList({"Buffer", "A1", "Mix", "A1", "186"}));
}

void ExportsTest::windowWritesTheSameBytes()
{
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    auto exportAs = [window](const QString &entry) {
        for (QAction *action : window->exportMenu->actions()) {
            if (action->text() == entry)
                action->trigger();
        }
    };

    PlateHarness::dragOver(window->plateView, "C1", "C3");
    exportAs("Well list (CSV)...");
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("The table shows no series to export. Select the wells of a series on the plate."));

    boxes.answerFileDialogs({QFINDTESTDATA("data/two-series.xml")});
    window->openAct->trigger();
    PlateHarness::dragOver(window->plateView, "A1", "A4");
    const QList<QPair<QString, QString>> exports = {{"Plate map (CSV)...", "two-series.platemap.csv"},
                                                    {"Well list (CSV)...", "two-series.wells.csv"},
                                                    {"Transfer list, serial (CSV)...", "two-series.transfers.csv"},
                                                    {"Worklist, serial (GWL)...", "two-series.gwl"}};
    for (const auto &entry : exports) {
        const QString target = dir.filePath("window-" + entry.second);
        boxes.answerFileDialogs({target});
        exportAs(entry.first);
        QFile file(target);
        QVERIFY2(file.open(QFile::ReadOnly), qPrintable(entry.first));
        QCOMPARE(file.readAll(), golden(entry.second));
    }
    QCOMPARE(boxes.boxes.size(), 1);
    delete window;
}

void ExportsTest::procedureMatchesTheWindow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("wells");
    QTest::newRow("worked example") << "data/worked-example.xml" << "A1" << "A4" << "A1,A2,A3,A4";
    QTest::newRow("molar series with its own molar mass") << "data/two-series.xml" << "B1" << "B3" << "B1,B2,B3";
    QTest::newRow("molar example") << "data/molar-example.xml" << "B1" << "B3" << "B1,B2,B3";
}

void ExportsTest::procedureMatchesTheWindow()
{
    QFETCH(QString, file);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, wells);
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    boxes.answerFileDialogs({QFINDTESTDATA(file)});
    window->openAct->trigger();
    PlateHarness::dragOver(window->plateView, first, last);
    QTest::mouseClick(window->dilutionDefiner->ui->calculateButton, Qt::LeftButton);
    const QString shown = window->textEdit->toPlainText();
    delete window;
    QVERIFY(shown.startsWith("Total stock consumption"));

    QByteArray out;
    QCOMPARE(cli({"procedure", QFINDTESTDATA(file), "--wells", wells}, &out), 0);
    QCOMPARE(QString::fromUtf8(out), shown + '\n');
}

void ExportsTest::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // the start of standard output, or of standard error for status 2
    const QString two = QFINDTESTDATA("data/two-series.xml");
    const QString worked = QFINDTESTDATA("data/worked-example.xml");
    const QString missing = dir.filePath("missing.xml");
    QTest::newRow("unreadable file") << QStringList{"procedure", missing} << 2
                                     << "Cannot read file " + missing + ":\nNo such file or directory.\n";
    QTest::newRow("well not on the plate") << QStringList{"check", worked, "--wells", "A1,I13"} << 2
                                           << "Well I13 is not on the plate";
    QTest::newRow("two series for one worklist")
        << QStringList{"export", "gwl", two} << 2
        << "The selected wells hold more than one sample: Lysozyme, BSA. Select the wells of one series.";
    QTest::newRow("pdf without a file") << QStringList{"export", "pdf", worked} << 2
                                        << "A PDF is written to a file";
    QTest::newRow("checks without findings") << QStringList{"check", worked} << 0 << "";
    QTest::newRow("checks with findings")
        << QStringList{"check", two} << 1
        << "A1: 0.1 ul of stock is below the minimum pipetting volume of 0.5 ul; pre-dilute the stock 1:10 to 0.1 mM\n";
    QTest::newRow("one procedure for each series")
        << QStringList{"procedure", two} << 0
        << "== Lysozyme, \"fresh\": A1, A2, A3, A4\nTotal stock consumption for this dilution is: 0.0015uMol\n";
}

void ExportsTest::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QByteArray out;
    QByteArray err;
    QCOMPARE(cli(arguments, &out, &err), status);
    const QString shown = QString::fromUtf8(status == 2 ? err : out);
    if (output.isEmpty())
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
    else
        QVERIFY2(shown.startsWith(output), qPrintable(shown));
}

void ExportsTest::pdfReport()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString pdf = dir.filePath("report.pdf");
    QByteArray out;
    QCOMPARE(cli({"export", "pdf", QFINDTESTDATA("data/worked-example.xml"), "--wells", "A1,A2,A3,A4", "-o", pdf},
                 &out),
             0);
    QFile file(pdf);
    QVERIFY(file.open(QFile::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");

    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(30000));
    QCOMPARE(info.exitCode(), 0);
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+[1-9]")));

    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    // The text extractor may space words differently and give "ff" as one
    // ligature; the words and their order stay.
    const QString extracted = QString::fromUtf8(text.readAllStandardOutput())
                                      .normalized(QString::NormalizationForm_KC)
                                      .simplified();
    for (const QString &line : WorkedExamples::massText.split('\n')) {
        if (!line.trimmed().isEmpty())
            QVERIFY2(extracted.contains(line.simplified()), qPrintable(line));
    }
    QVERIFY(extracted.contains("Tessaro dilution report"));
    QVERIFY(extracted.contains("All volumes can be pipetted"));
}

QTEST_MAIN(ExportsTest)
#include "tst_exports.moc"
