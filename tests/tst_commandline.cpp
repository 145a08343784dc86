// tessaro-cli as a colleague runs it on another machine: the plan comes from
// the file and the command line alone, and wells are named either way.

#include <QtTest>

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void planOfTheFile_data();
    void planOfTheFile();
    void vehicleFromTheFile_data();
    void vehicleFromTheFile();
    void onAFullDisk_data();
    void onAFullDisk();
    void guiLibraryOnlyForPdf_data();
    void guiLibraryOnlyForPdf();
    void pdfWithoutReportModule();

private:
    QTemporaryDir dir;
};

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + "/../tessaro-cli";
}

} // namespace

void CommandLineTest::initTestCase()
{
    QVERIFY(dir.isValid());
    // A window on this machine once kept a 2 ul minimum and a dead volume:
    // the command line must not plan with them.
    QDir(dir.path()).mkpath("config/Tessaro");
    QFile settings(dir.filePath("config/Tessaro/Tessaro.conf"));
    QVERIFY(settings.open(QFile::WriteOnly));
    settings.write("[limits]\nminimumVolume=2\ndeadVolume=50\n");
}

void CommandLineTest::planOfTheFile_data()
{
    QTest::addColumn<QByteArray>("root");      // the root element's own attributes
    QTest::addColumn<QStringList>("arguments"); // after the file
    QTest::addColumn<QString>("command"); // and an export's format
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // how standard output, or else standard error, starts
    const QStringList four{"--wells", "A1,A2,A3,A4"};
    // The stock of 100,000 ng/ul: the mix takes 0.1875 ul of it, diluted
    // 1:10 from 0.5 ul at the default minimum, 1:100 from 2 ul at 2 ul.
    QTest::newRow("the defaults, whatever the window kept")
        << QByteArray() << four << "procedure" << 0
        << "Pre-dilute the stock 1:10: mix 0.5ul of stock solution with 4.5ul of buffer";
    QTest::newRow("the file's minimum")
        << QByteArray(" MinimumVolume=\"2\"") << four << "procedure" << 0
        << "Pre-dilute the stock 1:100: mix 2ul of stock solution with 198ul of buffer";
    QTest::newRow("an option over the file's minimum")
        << QByteArray(" MinimumVolume=\"2\"") << four + QStringList{"--min-volume", "0.5"} << "procedure" << 0
        << "Pre-dilute the stock 1:10: mix 0.5ul of stock solution with 4.5ul of buffer";
    QTest::newRow("wells in small letters")
        << QByteArray() << QStringList{"--wells", "a1,a2,a3,a4"} << "procedure" << 0 << "Pre-dilute the stock 1:10";
    QTest::newRow("checking an empty well")
        << QByteArray() << QStringList{"--wells", "A9"} << "check" << 2
        << "The selected wells hold no series. Apply a series to them first.";
    // A record that names no well of the plate: every command refuses the file.
    for (const char *command : {"procedure", "check", "export gwl"}) {
        QTest::addRow("%s of a record naming no well", command)
            << QByteArray(">\n <Well Well=\"Z9\" Sample=\"s\"/") << QStringList() << command << 2
            << "Cannot read file";
    }
    QTest::newRow("a limit the file cannot mean")
        << QByteArray(" DeadVolume=\"-5\"") << QStringList() << "check" << 2
        << "Cannot read file";
    // A list that names no well, or a second list, is a mistake on the
    // command line and not the whole plate or the last list.
    const QString noWell = QStringLiteral("--wells names no well: list them such as A1,A2,A10.");
    QTest::newRow("an empty list of wells") << QByteArray() << QStringList{"--wells", ""} << "procedure" << 2 << noWell;
    QTest::newRow("a list of commas") << QByteArray() << QStringList{"--wells", " , "} << "check" << 2 << noWell;
    QTest::newRow("two lists of wells")
        << QByteArray() << QStringList{"--wells", "A1", "--wells", "B1"} << "export platemap" << 2
        << "--wells is given once, with every well in one list such as A1,A2,A10.";
}

void CommandLineTest::planOfTheFile()
{
    QFETCH(QByteArray, root);
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFile strong(QFINDTESTDATA("data/strong-stock.xml"));
    QVERIFY(strong.open(QFile::ReadOnly));
    QByteArray content = strong.readAll();
    content.replace("<TessaroDoc>", "<TessaroDoc" + root + ">");
    const QString fileName = dir.filePath("plate.xml");
    QFile plate(fileName);
    QVERIFY(plate.open(QFile::WriteOnly | QFile::Truncate) && plate.write(content) == content.size());
    plate.close();

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    cli.setProcessEnvironment(environment);
    cli.start(program(), command.split(' ') + QStringList{fileName} + arguments);
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.exitCode(), exitCode);
    const QString out = QString::fromUtf8(exitCode == 0 ? cli.readAllStandardOutput() : cli.readAllStandardError());
    QVERIFY2(out.startsWith(output), qPrintable(out));
}

void CommandLineTest::vehicleFromTheFile_data()
{
    QTest::addColumn<QStringList>("command"); // before the file
    QTest::addColumn<QStringList>("lines");   // lines that standard output holds
    // 10 mM in DMSO, 0.5% in 50 ul, 8 points 1:3, 2 controls: planned with no flag
    QTest::newRow("procedure")
        << QStringList{"procedure"}
        << QStringList{"Prepare the diluent for the wells (0.5% DMSO): mix 2.14756ul of DMSO with 427.364ul of buffer.",
                       "10.)Pipette 50ulof the diluent for the wells to well A_10"};
    QTest::newRow("transfers: the diluents made from the vehicle, a control from the wells' diluent")
        << QStringList{"export", "transfers"}
        << QStringList{"Vehicle,A1,Diluent,B1,2.14756\r", "Diluent,B1,Plate,A10,50\r"};
    QTest::newRow("well list: the vehicle and the role")
        << QStringList{"export", "wells"}
        << QStringList{"Well,Dilution name,Sample,Buffer,Concentration,Concentration unit,Stock volume,Buffer volume,"
                       "Well volume,Volume unit,Stock concentration,Stock unit,Molar mass,Vehicle,"
                       "Vehicle in stock (%),Vehicle in wells (%),Role\r",
                       "A10,Compound 7,Compound 7,Assay buffer,0,uM,0,50,50,ul,10,mM,300,DMSO,100,0.5,control\r"};
    QTest::newRow("layout: the control and the vehicle")
        << QStringList{"export", "layout"}
        << QStringList{"A10,A,10,Compound 7,Compound 7,0,uM,50,ul,10,mM,300,control,Assay buffer,DMSO,100,0.5\r"};
}

void CommandLineTest::vehicleFromTheFile()
{
    QFETCH(QStringList, command);
    QFETCH(QStringList, lines);
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    cli.setProcessEnvironment(environment);
    cli.start(program(), command + QStringList{QFINDTESTDATA("data/vehicle.xml")});
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.exitCode(), 0);
    const QStringList out = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
    for (const QString &line : lines)
        QVERIFY2(out.contains(line), qPrintable(line));
}

// Under a limit on file sizes of 0 bytes (ulimit -f 0), as on a full disk:
// both programs fail the write and go on, rather than being ended by the
// system's signal for a file too large.
void CommandLineTest::onAFullDisk_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("outputToFile"); // standard output goes to a file under the limit
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // how standard error starts
    const QString plate = QFINDTESTDATA("data/worked-example.xml");
    const QString target = dir.filePath("full.csv");
    QTest::newRow("tessaro-cli export to a file")
        << "tessaro-cli" << QStringList{"export", "platemap", plate, "-o", target} << false << 2
        << QStringLiteral("Cannot write file %1:\nFile too large.\n").arg(target);
    QTest::newRow("tessaro-cli procedure to standard output")
        << "tessaro-cli" << QStringList{"procedure", plate} << true << 2 << "Cannot write to standard output.\n";
    QTest::newRow("tessaro --version") << "tessaro" << QStringList{"--version"} << true << 0 << QString();
}

void CommandLineTest::onAFullDisk()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, outputToFile);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QProcess process;
    const QString output = dir.filePath("output.txt");
    if (outputToFile)
        process.setStandardOutputFile(output);
    process.start("/bin/sh", QStringList{"-c", "ulimit -f 0 && exec \"$@\"", "sh",
                                         QCoreApplication::applicationDirPath() + "/../" + program}
                                     + arguments);
    QVERIFY(process.waitForFinished(-1));
    const QString told = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY2(told.startsWith(error), qPrintable(told));
    QCOMPARE(QFileInfo(output).size(), qint64(0));
    QVERIFY(!QFileInfo::exists(dir.filePath("full.csv")));
}

// The dynamic loader says which libraries it starts: Qt's GUI library only
// for a PDF, which the report module draws.
void CommandLineTest::guiLibraryOnlyForPdf_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("loadsGui");
    const QString file = QFINDTESTDATA("data/worked-example.xml");
    QTest::newRow("procedure") << QStringList{"procedure", file} << false;
    QTest::newRow("check") << QStringList{"check", file} << false;
    QTest::newRow("export gwl") << QStringList{"export", "gwl", file} << false;
    QTest::newRow("export pdf") << QStringList{"export", "pdf", file, "-o", dir.filePath("loaded.pdf")} << true;
}

void CommandLineTest::guiLibraryOnlyForPdf()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, loadsGui);
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_DEBUG", "libs");
    cli.setProcessEnvironment(environment);
    cli.start(program(), arguments);
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.exitCode(), 0);
    const QByteArray loader = cli.readAllStandardError();
    QVERIFY2(loader.contains("calling init: ") && loader.contains("libQt5Core.so"), loader.left(2000).constData());
    QCOMPARE(loader.contains("libQt5Gui.so"), loadsGui);
}

// A program copied away from its report module still plans, checks and
// exports; a PDF is refused, saying where the module was looked for.
void CommandLineTest::pdfWithoutReportModule()
{
    const QString alone = dir.filePath("alone/tessaro-cli");
    QVERIFY(QDir(dir.path()).mkpath("alone"));
    QVERIFY(QFile::copy(program(), alone));
    const QString file = QFINDTESTDATA("data/worked-example.xml");
    const QString pdf = dir.filePath("alone/report.pdf");
    QProcess cli;
    cli.start(alone, {"export", "pdf", file, "-o", pdf});
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.exitCode(), 2);
    const QString error = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(error.startsWith("Cannot write a PDF report: no report module was found at " + dir.filePath("alone/")),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(pdf));
    cli.start(alone, {"procedure", file});
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY(cli.readAllStandardOutput().startsWith("== Lysozyme: A1, A2, A3, A4\n"));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
