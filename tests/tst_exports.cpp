#include "app/mainwindow.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAction>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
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
    void wholePlateInOneFile();
    void robotFilesRefuseImpossiblePlans_data();
    void robotFilesRefuseImpossiblePlans();
    void windowAsksBeforeImpossibleRobotFiles_data();
    void windowAsksBeforeImpossibleRobotFiles();
    void windowAsksForMissingNamesWhereItTakesThem();
    void windowExportsNothingFromTextThatIsNoNumber();
    void commandLineNeedsNoWidgets();
    void benchReadyPlans();
    void pdfReport();
    void pdfKeepsEveryLineWhole();
    void boxOfManyFindingsFitsTheScreen();
    void plate384ByHand();
    void picklistGoldenFiles_data();
    void picklistGoldenFiles();
    void picklistOnANamedPlate_data();
    void picklistOnANamedPlate();
    void layoutThroughTheCommandLine();
    void layoutThroughTheWindow();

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
    QTest::newRow("worked example, layout") << QStringList{"export", "layout", worked}
                                            << "worked-example.layout.csv";
    QTest::newRow("384 wells of two series, layout")
        << QStringList{"export", "layout", QFINDTESTDATA("data/two-series-384.xml")} << "two-series-384.layout.csv";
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

// What the command line writes, read back by a CSV parser of its own.
void ExportsTest::csvReadsBack()
{
    const QString two = QFINDTESTDATA("data/two-series.xml");
    QByteArray out;
    const QString wellsFile = dir.filePath("read-back.wells.csv");
    const QString mapFile = dir.filePath("read-back.platemap.csv");
    const QString stepsFile = dir.filePath("read-back.transfers.csv");
    QCOMPARE(cli({"export", "wells", two, "-o", wellsFile}, &out), 0);
    QCOMPARE(cli({"export", "platemap", two, "-o", mapFile}, &out), 0);
    QCOMPARE(cli({"export", "transfers", two, "--wells", "A1,A2,A3,A4", "-o", stepsFile}, &out), 0);

    const QList<QStringList> wells = parsedCsv(wellsFile);
    QCOMPARE(wells.size(), 8);
    for (const QStringList &row : wells)
        QCOMPARE(row.size(), 13);
    QCOMPARE(wells.at(0).at(12), QStringLiteral("Molar mass"));
    // A name with a comma and quotes comes back whole.
    QCOMPARE(wells.at(1), QStringList({"A1", "Lysozyme, \"fresh\"", "Lysozyme", "PBS", "1", "uM", "0.1", "99.9",
                                       "100", "ul", "1", "mM", "14300"}));
    QCOMPARE(wells.at(5), QStringList({"B1", "BSA", "BSA", "Tris, pH 7.5", "2", "uM", "5.32", "194.68", "200", "ul",
                                       "5", "mg/ml", "66500"}));

    const QList<QStringList> map = parsedCsv(mapFile);
    QCOMPARE(map.size(), 9);
    QCOMPARE(map.at(0).mid(0, 3), QStringList({"Concentration (uM)", "1", "2"}));
    QCOMPARE(map.at(2).mid(0, 5), QStringList({"B", "2", "4", "8", ""}));
    for (const QStringList &row : map)
        QCOMPARE(row.size(), 13);

    const QList<QStringList> steps = parsedCsv(stepsFile);
    QCOMPARE(steps.at(1), QStringList({"Stock", "A1", "Mix", "A1", "1.5"}));
    QCOMPARE(steps.at(2), QStringList({"Buffer", "A1", "Mix", "A1", "186"}));
}

void ExportsTest::windowWritesTheSameBytes()
{
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    auto exportAs = [window](const QString &entry) {
        for (QAction *action : window->exportMenu()->actions()) {
            if (action->text() == entry)
                action->trigger();
        }
    };

    PlateHarness::dragOver(window->plateView(), "C1", "C3");
    exportAs("Well list (CSV)...");
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("The table shows no series to export. Select the wells of a series on the plate."));

    boxes.answerFileDialogs({QFINDTESTDATA("data/two-series.xml")});
    window->openAct()->trigger();
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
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

    // With no well selected, the whole plate.
    QTest::mouseClick(window->plateView()->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->plateView()->view()->mapFromScene(QPointF(5, 5)));
    QCOMPARE(window->selectionWidget()->proxyModel()->rowCount(), 0);
    const QString whole = dir.filePath("window-whole.wells.csv");
    boxes.answerFileDialogs({whole});
    exportAs("Well list (CSV)...");
    QFile file(whole);
    QVERIFY(file.open(QFile::ReadOnly));
    QCOMPARE(file.readAll(), golden("two-series.whole.wells.csv"));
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
    QTest::newRow("two series, each under its heading")
        << "data/two-series.xml" << "A1" << "B4" << "A1,A2,A3,A4,B1,B2,B3,B4";
    QTest::newRow("replicates") << "data/replicates.xml" << "A1" << "B2" << "A1,A2,B1,B2";
    QTest::newRow("384-well plate") << "data/plate-384.xml" << "O_23" << "P_24" << "O23,O24,P23,P24";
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
    window->openAct()->trigger();
    PlateHarness::dragOver(window->plateView(), first, last);
    QTest::mouseClick(window->dilutionDefiner()->form()->calculateButton, Qt::LeftButton);
    const QString shown = window->textEdit()->toPlainText();
    delete window;
    QVERIFY(shown.contains("Total stock consumption"));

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
    QTest::newRow("well named with an underscore") << QStringList{"check", worked, "--wells", "A1,A_10"} << 0 << "";
    QTest::newRow("well named without one") << QStringList{"check", worked, "--wells", "A1,A10"} << 0 << "";
    QTest::newRow("underscore before one digit") << QStringList{"check", worked, "--wells", "A_1"} << 2
                                                 << "Well A_1 is not on the plate";
    QTest::newRow("wells of no series") << QStringList{"procedure", worked, "--wells", "C1"} << 2
                                        << "The selected wells hold no series.";
    QTest::newRow("two series named together")
        << QStringList{"procedure", two, "--wells", "A1,B1"} << 0
        << "== Lysozyme, \"fresh\": A1\nPre-dilute the stock 1:10: mix 0.5ul of stock solution with 4.5ul of "
           "buffer to get 0.1mM.\nTotal stock consumption";
    QTest::newRow("unknown option") << QStringList{"check", worked, "--wels", "A1"} << 2 << "Unknown option 'wels'.";
    QTest::newRow("no command") << QStringList{} << 2 << "Name a command: procedure, check, export, import, design or labware.\n\nUsage:";
    QTest::newRow("unknown command") << QStringList{"plan", worked} << 2
                                     << "plan is no command: the commands are procedure, check, export, import, design and labware.\n";
    QTest::newRow("command without its file") << QStringList{"check"} << 2 << "check takes one experiment file.\n";
    QTest::newRow("command with two files") << QStringList{"procedure", worked, two} << 2
                                            << "procedure takes one experiment file.\n";
    QTest::newRow("unknown export format") << QStringList{"export", "xlsx", worked} << 2
                                           << "export writes platemap, wells, layout, transfers, gwl, picklist, protocol or pdf, not xlsx.\n";
    QTest::newRow("export without its file") << QStringList{"export", "gwl"} << 2
                                             << "export takes a format and one experiment file.\n";
    QTest::newRow("output over the input") << QStringList{"export", "wells", worked, "-o", worked} << 2
                                           << "Will not write over the experiment file";
    QTest::newRow("output to a device") << QStringList{"export", "wells", worked, "-o", "/dev/null"} << 2
                                        << "Cannot write file /dev/null:\nIt is not a regular file.";
    QTest::newRow("a dash is standard output") << QStringList{"export", "wells", worked, "-o", "-"} << 0 << "Well,";
    QTest::newRow("not an experiment") << QStringList{"check", QFINDTESTDATA("data/golden/two-series.gwl")} << 2
                                       << "Cannot read file ";
    QTest::newRow("pdf without a file") << QStringList{"export", "pdf", worked} << 2
                                        << "A PDF is written to a file";
    QTest::newRow("checks without findings") << QStringList{"check", worked} << 0 << "";
    // Each well's direct dilution would need 0.02 ul of stock; the serial
    // plan mixes 2.22 ul of it, and every step is 20 ul or more.
    QTest::newRow("strong molar stock, diluted in steps")
        << QStringList{"check", QFINDTESTDATA("data/strong-molar.xml")} << 0 << "";
    QTest::newRow("checks with findings")
        << QStringList{"check", QFINDTESTDATA("data/weak-stock.xml")} << 1
        << "weak, A4: the stock (50 ng/ul) cannot reach the highest concentration (100 ng/ul)\n"
           "weak, mixing tube (A1, A2, A3, A4): -187.5 ul of buffer for the mix is negative\n";
    // 0.0018 ul of stock: pre-diluted 1:1000 in the plan, and then fine.
    QTest::newRow("traces, pre-diluted") << QStringList{"check", QFINDTESTDATA("data/traces.xml")} << 0 << "";
    QTest::newRow("traces without the tube for a pre-dilution")
        << QStringList{"check", QFINDTESTDATA("data/traces.xml"), "--tube-capacity", "4"} << 1
        << "traces, mixing tube (A1, A2): 0.0018 ul of stock for the mix is below the minimum pipetting volume of "
           "0.5 ul\n";
    QTest::newRow("limit that is not a volume")
        << QStringList{"check", worked, "--min-volume", "0,5"} << 2
        << "--min-volume takes a volume in ul above 0, not 0,5.";
    QTest::newRow("negative dead volume")
        << QStringList{"check", worked, "--dead-volume", "-1"} << 2
        << "--dead-volume takes a volume in ul of 0 or more, not -1.";
    // A decimal comma reads as no number: it is a finding, and nothing is
    // planned or exported from it.
    const QString comma = QFINDTESTDATA("data/decimal-comma.xml");
    const QString commaSaid = "comma: well volume of A1 is not a number: '1,5'\n";
    QTest::newRow("number that is none, checked") << QStringList{"check", comma} << 1 << commaSaid;
    QTest::newRow("number that is none, no procedure") << QStringList{"procedure", comma} << 2
                                                       << "well volume of A1 is not a number: '1,5'\n";
    for (const char *format : {"platemap", "wells", "transfers", "gwl", "pdf"}) {
        QTest::addRow("number that is none, no %s", format)
            << QStringList{"export", format, comma, "-o", dir.filePath("comma.out")} << 2
            << "well volume of A1 is not a number: '1,5'\n";
    }
    QTest::newRow("several series, checked apart")
        << QStringList{"check", QFINDTESTDATA("data/several-series.xml")} << 0 << "";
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

// Without --wells every series of the plate: one plan each, in the order
// of their first wells, and in robot files one rack place each.
void ExportsTest::wholePlateInOneFile()
{
    QByteArray out;
    QCOMPARE(cli({"procedure", QFINDTESTDATA("data/several-series.xml")}, &out), 0);
    // S1 and S2 are the worked example under two names; D is one name
    // over two stocks: 15000 ng from 1000 and from 2000 ng/ul.
    QString s2 = WorkedExamples::massText;
    s2.replace("A4", "A8").replace("A3", "A7").replace("A2", "A6").replace("A1", "A5");
    auto dPlan = [](const QString &stock, const QString &buffer, const QString &high, const QString &low) {
        return "Total stock consumption for this dilution is: 15000ng\n"
               "You will need  " + stock + "ul of stock solution.\n"
               "Add " + buffer + "ul of buffer to get to the total liquid volume of 150ul for all dilutions. \n"
               "Now: \n"
               "1.) Pipette100ul of liquid to well " + high + ". Add 50ul of buffer to the remaining 50ul.\n"
               "You now have 100ul of liquid for the rest of the dilutions. Shake rattle and roll! \n"
               "\n"
               "2.)Pipette 100ul to well " + low;
    };
    const QString expected = "== S1: A1, A2, A3, A4\n" + WorkedExamples::massText + "\n\n== S2: A5, A6, A7, A8\n"
            + s2 + "\n\n== D: B1, B2\n" + dPlan("15", "135", "B2", "B1") + "\n\n== D: B3, B4\n"
            + dPlan("7.5", "142.5", "B4", "B3") + "\n";
    QCOMPARE(QString::fromUtf8(out), expected);

    // The two series of the molar plate: Lysozyme from place 1 of the stock
    // rack, mixed in place 1; BSA from place 2 (B1, down the columns).
    // BSA: (2 + 4 + 8) uM x 200 ul from 5 mg/ml at 66500 g/mol
    // (75.188 uM) is 37.24 ul of stock in 350 ul.
    QCOMPARE(cli({"export", "transfers", QFINDTESTDATA("data/two-series.xml")}, &out), 0);
    QCOMPARE(out, golden("two-series.transfers.csv")
                          + "Stock,B1,Mix,B1,37.24\r\n"
                            "Buffer,A1,Mix,B1,312.76\r\n"
                            "Mix,B1,Mix,B1,175\r\n"
                            "Mix,B1,Plate,B3,200\r\n"
                            "Buffer,A1,Mix,B1,150\r\n"
                            "Mix,B1,Mix,B1,150\r\n"
                            "Mix,B1,Plate,B2,200\r\n"
                            "Buffer,A1,Mix,B1,100\r\n"
                            "Mix,B1,Mix,B1,100\r\n"
                            "Mix,B1,Plate,B1,200\r\n");
    QCOMPARE(cli({"export", "gwl", QFINDTESTDATA("data/two-series.xml")}, &out), 0);
    // The whole plate loads both stocks and the buffer of both series.
    QByteArray firstSeries = golden("two-series.gwl");
    firstSeries.remove(0, firstSeries.indexOf("A;"));
    QVERIFY(out.startsWith("C;Load 1.50 ul into Stock position 1 (A1), the dead volume included\r\n"
                           "C;Load 961.26 ul into Buffer position 1 (A1), the dead volume included\r\n"
                           "C;Load 37.24 ul into Stock position 2 (B1), the dead volume included\r\n"
                           + firstSeries));
    QVERIFY(out.endsWith("A;Stock;;;2;;37.24;;;;\r\nD;Mix;;;2;;37.24;;;;\r\nW;\r\n"
                         "A;Buffer;;;1;;312.76;;;;\r\nD;Mix;;;2;;312.76;;;;\r\nW;\r\n"
                         + QByteArray("A;Mix;;;2;;175.00;;;;\r\nD;Mix;;;2;;175.00;;;;\r\n").repeated(3) + "W;\r\n"
                         "A;Mix;;;2;;200.00;;;;\r\nD;Plate;;;18;;200.00;;;;\r\nW;\r\n"
                         "A;Buffer;;;1;;150.00;;;;\r\nD;Mix;;;2;;150.00;;;;\r\nW;\r\n"
                         + QByteArray("A;Mix;;;2;;150.00;;;;\r\nD;Mix;;;2;;150.00;;;;\r\n").repeated(3) + "W;\r\n"
                         "A;Mix;;;2;;200.00;;;;\r\nD;Plate;;;10;;200.00;;;;\r\nW;\r\n"
                         "A;Buffer;;;1;;100.00;;;;\r\nD;Mix;;;2;;100.00;;;;\r\nW;\r\n"
                         + QByteArray("A;Mix;;;2;;100.00;;;;\r\nD;Mix;;;2;;100.00;;;;\r\n").repeated(3) + "W;\r\n"
                         "A;Mix;;;2;;200.00;;;;\r\nD;Plate;;;2;;200.00;;;;\r\nW;\r\n"));

    // Replicates share their step: no buffer is added between them. 6000 ng
    // from 150 ng/ul is 40 ul, mixed to 300 ul at 20 ng/ul.
    QCOMPARE(cli({"export", "transfers", QFINDTESTDATA("data/replicates.xml")}, &out), 0);
    QCOMPARE(out, QByteArray("Source Plate Name,Source Well,Destination Plate Name,Destination Well,Transfer Volume\r\n"
                             "Stock,A1,Mix,A1,40\r\n"
                             "Buffer,A1,Mix,A1,260\r\n"
                             "Mix,A1,Mix,A1,150\r\n"
                             "Mix,A1,Plate,A2,100\r\n"
                             "Mix,A1,Plate,B2,100\r\n"
                             "Buffer,A1,Mix,A1,100\r\n"
                             "Mix,A1,Mix,A1,100\r\n"
                             "Mix,A1,Plate,A1,100\r\n"
                             "Mix,A1,Plate,B1,100\r\n"));
}

void ExportsTest::robotFilesRefuseImpossiblePlans_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QStringList>("problems"); // the first lines of standard error
    QTest::newRow("weak stock, worklist")
        << "data/weak-stock.xml" << "gwl" << QStringList()
        << QStringList{"weak, A4: the stock (50 ng/ul) cannot reach the highest concentration (100 ng/ul)",
                       "weak, mixing tube (A1, A2, A3, A4): -187.5 ul of buffer for the mix is negative"};
    QTest::newRow("weak stock, transfer list")
        << "data/weak-stock.xml" << "transfers" << QStringList()
        << QStringList{"weak, A4: the stock (50 ng/ul) cannot reach the highest concentration (100 ng/ul)",
                       "weak, mixing tube (A1, A2, A3, A4): -187.5 ul of buffer for the mix is negative",
                       "Nothing was written: the plan cannot be pipetted as it stands. --force writes it anyway."};
}

void ExportsTest::robotFilesRefuseImpossiblePlans()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QStringList, limits);
    QFETCH(QStringList, problems);
    const QString target = dir.filePath("refused." + format);
    QFile::remove(target);
    QByteArray out;
    QByteArray err;
    const QStringList arguments = QStringList{"export", format, QFINDTESTDATA(file)} + limits;
    QCOMPARE(cli(arguments + QStringList{"-o", target}, &out, &err), 1);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QString::fromUtf8(err).split('\n').mid(0, problems.size()), problems);
    QCOMPARE(cli(arguments, &out, &err), 1);
    QVERIFY(out.isEmpty());

    QCOMPARE(cli(arguments + QStringList{"-o", target, "--force"}, &out, &err), 0);
    QFile written(target);
    QVERIFY(written.open(QFile::ReadOnly));
    QVERIFY(written.size() > 0);
}

void ExportsTest::windowAsksBeforeImpossibleRobotFiles_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("written"); // what the file holds once exported anyway
    QTest::newRow("worklist") << "Worklist, serial (GWL)..." << "window-weak.gwl"
                              << QByteArray("A;Buffer;;;1;;-187.50;;;;");
    // the stock is too weak for every droplet, and for the plate's check
    QTest::newRow("picklist") << "Droplet dispenser picklist..." << "window-weak.csv"
                              << QByteArray("Source Plate Name,Source Plate Type,Source Well,");
}

void ExportsTest::windowAsksBeforeImpossibleRobotFiles()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QByteArray, written);
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    boxes.answerFileDialogs({QFINDTESTDATA("data/weak-stock.xml")});
    window->openAct()->trigger();
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    QAction *exportAction = nullptr;
    for (QAction *candidate : window->exportMenu()->actions()) {
        if (candidate->text() == action)
            exportAction = candidate;
    }
    QVERIFY(exportAction);

    const QString target = dir.filePath(file);
    boxes.answerBoxes({"Cancel"});
    exportAction->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Plan cannot be pipetted"));
    QVERIFY(!QFile::exists(target));

    boxes.answerBoxes({"Export Anyway"});
    boxes.answerFileDialogs({target});
    exportAction->trigger();
    QCOMPARE(boxes.boxes.size(), 2);
    QFile exported(target);
    QVERIFY(exported.open(QFile::ReadOnly));
    QVERIFY(exported.readAll().contains(written));
    delete window;
}

// A protocol of a bench whose racks have no types is refused before any
// file is asked for, and the window says where the names are given, not
// the command line's options for them.
void ExportsTest::windowAsksForMissingNamesWhereItTakesThem()
{
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    boxes.answerFileDialogs({QFINDTESTDATA("data/worked-example.xml")});
    window->openAct()->trigger();
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    for (QAction *action : window->exportMenu()->actions()) {
        if (action->text() == QLatin1String("Robot protocol (Python)..."))
            action->trigger();
    }
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Protocol cannot be written"));
    const QString said = boxes.boxes.first().text;
    QVERIFY2(said.startsWith(QStringLiteral("A robot protocol loads its labware and pipette by name: name the "))
                     && said.endsWith(QStringLiteral(" in Edit > Bench and robot..."))
                     && said.contains(QStringLiteral("the pipette, "))
                     && !said.contains(QStringLiteral("--")),
             qPrintable(said));
    QCOMPARE(boxes.fileDialogCaptions.size(), 1); // the Open alone
    delete window;
}

// A direct transfer list of a whole plate whose weakest wells need less
// stock than can be pipetted: the box that asks before the export counts
// the findings, shows the first few, keeps every one in its scrolling
// details, and fits a laptop's screen of 1366 x 768 with its buttons.
void ExportsTest::boxOfManyFindingsFitsTheScreen()
{
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    PlateHarness::dragOver(window->plateView(), "A1", "H_12");
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.stock = "100000";
    entry.minVal = "0.001";
    PlateHarness::fillForm(window->dilutionDefiner()->form(), entry);
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    for (QAction *action : window->exportMenu()->actions()) {
        if (action->text() == QLatin1String("Transfer list, direct (CSV)...")) {
            boxes.answerBoxes({"Cancel"});
            action->trigger();
        }
    }
    QCOMPARE(boxes.boxes.size(), 1);
    const ModalBoxes::Box &box = boxes.boxes.first();
    QCOMPARE(box.title, QStringLiteral("Plan cannot be pipetted"));
    const QStringList all = box.detailedText.split('\n');
    QVERIFY2(all.size() > 20, qPrintable(box.detailedText));
    QCOMPARE(box.informativeText, QStringLiteral("%1 problems; the first 5 here, every one under Show Details:\n")
                                          .arg(all.size())
                                          + all.mid(0, 5).join('\n'));
    QVERIFY2(box.frame.width() <= 1366 && box.frame.height() <= 768,
             qPrintable(QStringLiteral("%1 x %2").arg(box.frame.width()).arg(box.frame.height())));
    QVERIFY(box.buttons.size() >= 2);
    for (const QRect &button : box.buttons)
        QVERIFY(box.frame.contains(button));
    delete window;
}

// A well volume typed with a decimal comma: the window shows it as a
// finding and every export says why nothing was made, before asking where
// to write.
void ExportsTest::windowExportsNothingFromTextThatIsNoNumber()
{
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    boxes.answerFileDialogs({QFINDTESTDATA("data/decimal-comma.xml")});
    window->openAct()->trigger();
    const QString said = "comma: well volume of A1 is not a number: '1,5'";
    QCOMPARE(window->notes().findings().size(), 1);
    QCOMPARE(window->notes().findings().first().text(), said);
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    const QList<QAction *> exports = window->exportMenu()->actions();
    QVERIFY(exports.size() >= 5);
    for (QAction *action : exports) {
        const int before = boxes.boxes.size();
        action->trigger();
        QCOMPARE(boxes.boxes.size(), before + 1);
        QCOMPARE(boxes.boxes.last().title, QStringLiteral("Plan cannot be made"));
        QCOMPARE(boxes.boxes.last().text, said.mid(int(strlen("comma: "))));
    }
    QCOMPARE(boxes.fileDialogCaptions.size(), 1);
    delete window;
}

// The command line is the core alone: no widget library, and no display
// or platform plugin, but for the PDF, which draws off screen.
void ExportsTest::commandLineNeedsNoWidgets()
{
    const QString program = QCoreApplication::applicationDirPath() + "/../tessaro-cli";
    QProcess ldd;
    ldd.start("ldd", {program});
    QVERIFY(ldd.waitForFinished(30000));
    const QByteArray libraries = ldd.readAllStandardOutput();
    QVERIFY(libraries.contains("libQt5Core"));
    QVERIFY2(!libraries.contains("libQt5Widgets"), libraries.constData());

    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    check.setProcessEnvironment(environment);
    check.start(program, {"check", QFINDTESTDATA("data/worked-example.xml")});
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QCOMPARE(check.exitCode(), 0);

    // Standard output that cannot take the output is a failure, not success.
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(program, {"procedure", QFINDTESTDATA("data/worked-example.xml")});
    QVERIFY(full.waitForFinished(30000));
    QCOMPARE(full.exitCode(), 2);
    QVERIFY(full.readAllStandardError().contains("Cannot write to standard output."));

    const QString pdf = dir.filePath("no-display.pdf");
    check.start(program, {"export", "pdf", QFINDTESTDATA("data/worked-example.xml"), "-o", pdf});
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QCOMPARE(check.exitCode(), 0);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

// The plans are made for the bench's limits, which the command line takes
// over the saved ones.
void ExportsTest::benchReadyPlans()
{
    const QString strong = QFINDTESTDATA("data/strong-stock.xml");
    const QString worked = QFINDTESTDATA("data/worked-example.xml");
    QByteArray out;
    // 0.1875 ul of the 100,000 ng/ul stock; with a 2 ul minimum, diluted
    // 1:100 to 1000 ng/ul: the worked example from there on.
    QCOMPARE(cli({"procedure", strong, "--wells", "A1,A2,A3,A4", "--min-volume", "2"}, &out), 0);
    // The stock tube gives the 2 ul of the pre-dilution: 200,000 ng.
    QCOMPARE(QString::fromUtf8(out),
             "Pre-dilute the stock 1:100: mix 2ul of stock solution with 198ul of buffer to get 1000ng/ul.\n"
                     + QString(WorkedExamples::massText)
                               .replace("is: 18750ng", "is: 200000ng")
                               .replace("of stock solution.", "of the last pre-dilution.")
                     + "\n");
    QCOMPARE(cli({"check", strong}, &out), 0);
    QVERIFY(out.isEmpty());

    // The pre-dilution is the first step of a transfer list, in a rack of
    // its own: 0.5 ul of stock in 5 ul, mixed with half of it, of which the
    // mix takes 1.875 ul.
    QCOMPARE(cli({"export", "transfers", strong}, &out), 0);
    QList<QByteArray> lines = golden("worked-example.transfers.csv").split('\n');
    lines.removeLast();
    const QByteArray rest = lines.mid(3).join('\n') + '\n';
    QCOMPARE(out, lines.first() + "\n"
                          "Stock,A1,Predilution,A1,0.5\r\n"
                          "Buffer,A1,Predilution,A1,4.5\r\n"
                          "Predilution,A1,Predilution,A1,2.5\r\n"
                          "Predilution,A1,Mix,A1,1.875\r\n"
                          "Buffer,A1,Mix,A1,185.625\r\n"
                          + rest);

    // A dead volume of 10 ul: made as for a last well of 110 ul, which
    // still gets 100 ul.
    QCOMPARE(cli({"procedure", worked, "--wells", "A1,A2,A3,A4", "--dead-volume", "10"}, &out), 0);
    const QString text = QString::fromUtf8(out);
    QVERIFY2(text.startsWith("Total stock consumption for this dilution is: 18875ng\n"
                             "You will need  18.875ul of stock solution.\n"
                             "Add 169.875ul of buffer to get to the total liquid volume of 188.75ul for all "
                             "dilutions. \n"),
             qPrintable(text));
    QVERIFY(text.endsWith("4.)Pipette 100ul to well A1\n"));

    // With tips down to 0.001 ul, 0.0018 ul of stock can be pipetted: the
    // worklist writes every digit it needs, never 0.00, and mixes as often
    // as asked.
    const QString traces = QFINDTESTDATA("data/traces.xml");
    QCOMPARE(cli({"export", "gwl", traces, "--min-volume", "0.001", "--mix-cycles", "2"}, &out), 0);
    QVERIFY2(out.contains("included\r\nA;Stock;;;1;;0.0018;;;;\r\nD;Mix;;;1;;0.0018;;;;\r\nW;\r\n"), out.constData());
    QCOMPARE(out.count("A;Mix;;;1;;56.25;;;;\r\nD;Mix;;;1;;56.25;;;;\r\n"), 2);
    QCOMPARE(out.count("A;Mix;;;1;;50.00;;;;\r\nD;Mix;;;1;;50.00;;;;\r\n"), 2);
    QCOMPARE(cli({"export", "gwl", traces, "--mix-cycles", "0"}, &out), 2);

    QCOMPARE(cli({"--help"}, &out), 0);
    for (const char *option : {"--min-volume <ul>", "--well-capacity <ul>", "--tube-capacity <ul>",
                               "--dead-volume <ul>", "--mix-cycles <count>", "--force"})
        QVERIFY2(out.contains(option), option);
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

    // The whole plate: each series under its own heading, with its plan.
    QCOMPARE(cli({"export", "pdf", QFINDTESTDATA("data/two-series.xml"), "-o", pdf}, &out), 0);
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString both = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    const int lysozyme = both.indexOf("Lysozyme, \"fresh\": A1, A2, A3, A4");
    const int bsa = both.indexOf("BSA: B1, B2, B3");
    QVERIFY2(lysozyme >= 0 && bsa > lysozyme, qPrintable(both));
    QCOMPARE(both.count("Total stock consumption"), 2);
}


// A plate of long names, read from a file that keeps 17 digits: the PDF's
// text holds every line of the procedure whole (wrapped at the page's edge
// between words, never cut), the well list's headings as whole words, and
// the numbers as the procedure writes them.
void ExportsTest::pdfKeepsEveryLineWhole()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFile given(QFINDTESTDATA("data/vehicle.xml"));
    QVERIFY(given.open(QFile::ReadOnly));
    QByteArray xml = given.readAll();
    xml.replace("\"Compound 7\"", "\"Compound 7 of the second kinase inhibitor screen, plate two\"")
            .replace("\"Assay buffer\"", "\"Phosphate buffered saline with 0.05% Tween 20 and 1 mM EDTA\"");
    const QString plate = dir.filePath("long-names.xml");
    QFile made(plate);
    QVERIFY(made.open(QFile::WriteOnly) && made.write(xml) == xml.size());
    made.close();

    QByteArray procedure;
    QCOMPARE(cli({"procedure", plate, "--wells", "A1,A2,A3,A4,A5,A6,A7,A8,A9,A10"}, &procedure), 0);
    const QString pdf = dir.filePath("long-names.pdf");
    QByteArray out;
    QCOMPARE(cli({"export", "pdf", plate, "-o", pdf}, &out), 0);
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString extracted =
            QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
    int whole = 0;
    for (const QString &line : QString::fromUtf8(procedure).split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QVERIFY2(extracted.contains(line.simplified()), qPrintable(line + "\n---\n" + extracted));
        ++whole;
    }
    QVERIFY(whole > 10);
    for (const char *heading : {"Well", "Concentration", "Stock volume", "Buffer volume", "Well volume"})
        QVERIFY2(extracted.contains(heading), heading);
    QVERIFY(extracted.contains("0.00457247 uM"));
    QVERIFY(!extracted.contains("0.0045724737"));
}

// A 384-well file made by hand, its series in rows O and P: the procedure
// is the worked example's in those wells, the worklist counts the plate's
// positions down its 16-row columns, and the window saves the plate whole.
void ExportsTest::plate384ByHand()
{
    const QString file = QFINDTESTDATA("data/plate-384.xml");
    QString expected = WorkedExamples::massText;
    expected.replace("well A4", "well P_24").replace("well A3", "well P_23");
    expected.replace("well A2", "well O_24").replace("well A1", "well O_23");
    QByteArray out;
    QCOMPARE(cli({"procedure", file, "--wells", "O23,O24,P23,P24"}, &out), 0);
    QCOMPARE(QString::fromUtf8(out), expected + '\n');
    QCOMPARE(cli({"export", "gwl", file}, &out), 0);
    QCOMPARE(out, golden("plate-384.gwl"));
    QByteArray err;
    QCOMPARE(cli({"procedure", file, "--wells", "Q1"}, &out, &err), 2);
    QCOMPARE(QString::fromUtf8(err), QStringLiteral("Well Q1 is not on the plate: wells are named A1 to P24.\n"));

    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    const QString saved = dir.filePath("saved-384.xml");
    boxes.answerFileDialogs({file, saved});
    window->openAct()->trigger();
    QCOMPARE(window->plateView()->plate()->format(), PlateFormat(16, 24));
    QCOMPARE(window->limits().wellCapacity, 112.0);
    window->saveAsAct()->trigger();
    delete window;
    QCOMPARE(boxes.boxes.size(), 0);
    QFile written(saved);
    QVERIFY(written.open(QFile::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&written));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.attribute("Rows"), QStringLiteral("16"));
    QCOMPARE(root.attribute("Columns"), QStringLiteral("24"));
    const QDomNodeList wells = root.elementsByTagName("Well");
    QCOMPARE(wells.size(), 384);
    QCOMPARE(wells.at(383).toElement().attribute("Well"), QStringLiteral("P_24"));
    QCOMPARE(wells.at(383).toElement().attribute("Concentration"), QStringLiteral("100"));
    QCOMPARE(wells.at(26).toElement().attribute("Well"), QStringLiteral("B3"));
}

void ExportsTest::picklistGoldenFiles_data()
{
    QTest::addColumn<QString>("plate");
    QTest::newRow("worked example") << "worked-example";
    QTest::newRow("384 wells of two series, dilutions of a stock") << "two-series-384";
}

// The picklist and the three files beside it, written by tessaro-cli and by
// the window's Export menu.
void ExportsTest::picklistGoldenFiles()
{
    QFETCH(QString, plate);
    const QString file = QFINDTESTDATA("data/" + plate + ".xml");
    const QString target = dir.filePath(plate + "-cli.csv");
    QByteArray out;
    QCOMPARE(cli({"export", "picklist", file, "-o", target}, &out), 0);
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    const QString fromWindow = dir.filePath(plate + "-window.csv");
    boxes.answerFileDialogs({file, fromWindow});
    window->openAct()->trigger();
    for (QAction *action : window->exportMenu()->actions()) {
        if (action->text() == "Droplet dispenser picklist...")
            action->trigger();
    }
    delete window;
    QCOMPARE(boxes.boxes.size(), 0);
    for (const QString &beside :
         {QString(), QStringLiteral("-achieved"), QStringLiteral("-sources"), QStringLiteral("-fill")}) {
        for (const QString &written : {target, fromWindow}) {
            QFile picklist(QString(written).replace(".csv", beside + ".csv"));
            QVERIFY2(picklist.open(QFile::ReadOnly), qPrintable(picklist.fileName()));
            QCOMPARE(picklist.readAll(), golden(plate + ".picklist" + beside + ".csv"));
        }
    }
}

// The picklist's plates are the types the bench names, its destination
// under the plate's label; a type the catalogue lacks, or a plate the
// check refuses, writes nothing, the latter unless forced.
void ExportsTest::picklistOnANamedPlate_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said"); // the first line of the picklist, or how standard error starts
    QTest::newRow("named types")
            << QStringList{"--plate-label", "Assay", "--source-type", "384PP_AQ_BP", "--destination-type",
                           "96_Well_Plate"}
            << 0 << QByteArray("Source1,384PP_AQ_BP,A1,Assay,96_Well_Plate,A1,1250,Lysozyme stock\r");
    QTest::newRow("unknown source type")
            << QStringList{"--source-type", "384PP_DMSO2"} << 2
            << QByteArray("The labware type 384PP_DMSO2 of the droplet source plates is not in the catalogue");
    QTest::newRow("a source plate as the destination")
            << QStringList{"--destination-type", "Labcyte_384PP_StdV"} << 2
            << QByteArray("Labcyte_384PP_StdV is a type of source, not the droplet destination plate");
    QTest::newRow("wells over their capacity") << QStringList{"--well-capacity", "50"} << 1
                                              << QByteArray("Lysozyme, A4: 100 ul in the well is above the well "
                                                            "capacity of 50 ul\n");
    QTest::newRow("wells over their capacity, forced")
            << QStringList{"--well-capacity", "50", "--force"} << 0
            << QByteArray("Source1,Labcyte_384PP_StdV,A1,Destination1,96_Well_Plate,A1,1250,Lysozyme stock\r");
}

void ExportsTest::picklistOnANamedPlate()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    const QString file = QFINDTESTDATA("data/worked-example.xml");
    const QString target = dir.filePath("named-plate.csv");
    QFile::remove(target);
    QByteArray out;
    QByteArray err;
    QCOMPARE(cli(QStringList{"export", "picklist", file, "-o", target} + options, &out, &err), exitCode);
    QFile picklist(target);
    if (exitCode != 0) {
        QVERIFY2(err.startsWith(said), err.constData());
        QVERIFY(!picklist.exists());
        return;
    }
    QVERIFY(picklist.open(QFile::ReadOnly));
    const QList<QByteArray> lines = picklist.readAll().split('\n');
    QVERIFY(lines.size() > 2);
    QCOMPARE(lines.at(1), said);
}

// import makes the experiment file that the plate's own Save makes; a
// layout off every plate, or without -o for a picklist, is refused.
void ExportsTest::layoutThroughTheCommandLine()
{
    const QString two = QFINDTESTDATA("data/two-series-384.xml");
    const QString saved = dir.filePath("two-series-384.saved.tessaro");
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    boxes.answerFileDialogs({two, saved});
    window->openAct()->trigger();
    window->saveAsAct()->trigger();
    delete window;
    QFile save(saved);
    QVERIFY(save.open(QFile::ReadOnly));

    const QString layout = dir.filePath("layout.csv");
    const QString imported = dir.filePath("imported.tessaro");
    QByteArray out;
    QByteArray err;
    QCOMPARE(cli({"export", "layout", two, "-o", layout}, &out), 0);
    QCOMPARE(cli({"import", layout, "-o", imported}, &out, &err), 0);
    QFile plate(imported);
    QVERIFY(plate.open(QFile::ReadOnly));
    QCOMPARE(plate.readAll(), save.readAll());

    const QString bad = dir.filePath("bad-layout.csv");
    QFile badFile(bad);
    QVERIFY(badFile.open(QFile::WriteOnly));
    badFile.write("Well,Concentration\r\nA1,1\r\nA1,2\r\n");
    badFile.close();
    QCOMPARE(cli({"import", bad, "-o", imported}, &out, &err), 2);
    QCOMPARE(QString::fromUtf8(err), QStringLiteral("Cannot import layout %1:\nThe layout has bad lines:\n"
                                                    "line 3: the well A1 is given again (first on line 2).\n")
                                             .arg(bad));
    QCOMPARE(cli({"export", "picklist", two}, &out, &err), 2);
    QVERIFY(err.startsWith("A picklist is written to a file"));
}

// File > Import Layout... through the menu and its file dialog: the plate
// takes the layout as one undo step, and a layout too large for the plate
// is refused in a box and changes nothing.
void ExportsTest::layoutThroughTheWindow()
{
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    auto importLayout = [window] {
        for (QAction *action : window->fileMenu()->actions()) {
            if (action->text() == "Import &Layout...")
                action->trigger();
        }
    };
    PlateHarness::dragOver(window->plateView(), "A1", "A2");
    PlateHarness::fillForm(window->dilutionDefiner()->form(), PlateHarness::workedExampleEntry());
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    const QString applied = PlateHarness::cellTexts(window->model()->plateTable()).join("\n");

    boxes.answerFileDialogs({QFINDTESTDATA("data/golden/two-series-384.layout.csv")});
    importLayout();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Cannot import layout"));
    QVERIFY2(boxes.boxes.first().text.endsWith(
                     "The layout does not fit a plate of 96 wells (8 x 12): line 14 names the well A13."),
             qPrintable(boxes.boxes.first().text));
    QCOMPARE(PlateHarness::cellTexts(window->model()->plateTable()).join("\n"), applied);

    boxes.answerFileDialogs({QFINDTESTDATA("data/golden/worked-example.layout.csv")});
    importLayout();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(PlateHarness::plateCell(window, "A4", 4).toString(), QStringLiteral("100"));
    QCOMPARE(PlateHarness::plateCell(window, "A4", 6).toDouble(), 10.0);
    QCOMPARE(PlateHarness::plateCell(window, "A4", 3).toString(), QStringLiteral("PBS"));
    QCOMPARE(window->undoAct()->text(), QStringLiteral("&Undo Import Layout worked-example.layout.csv"));
    const QString imported = PlateHarness::cellTexts(window->model()->plateTable()).join("\n");

    // What the layout exports is the plate that was imported.
    const QString layout = dir.filePath("window.layout.csv");
    boxes.answerFileDialogs({layout});
    for (QAction *action : window->exportMenu()->actions()) {
        if (action->text() == "Plate layout (CSV)...")
            action->trigger();
    }
    QFile written(layout);
    QVERIFY(written.open(QFile::ReadOnly));
    QCOMPARE(written.readAll(), golden("worked-example.layout.csv"));

    window->undoAct()->trigger();
    QCOMPARE(PlateHarness::cellTexts(window->model()->plateTable()).join("\n"), applied);
    window->redoAct()->trigger();
    QCOMPARE(PlateHarness::cellTexts(window->model()->plateTable()).join("\n"), imported);
    QCOMPARE(boxes.boxes.size(), 1);
    delete window;
}

QTEST_MAIN(ExportsTest)
#include "tst_exports.moc"
