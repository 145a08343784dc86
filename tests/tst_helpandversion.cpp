#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// tessaro --help and --version answer on the terminal like any desktop
// program, where no display is: in a terminal over ssh, in a build script.
class HelpAndVersionTest : public QObject
{
    Q_OBJECT

private slots:
    void answeredWithoutADisplay_data();
    void answeredWithoutADisplay();
};

void HelpAndVersionTest::answeredWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output"); // a pattern for the whole of standard output

    const QString usage = QStringLiteral("Usage: \\S*tessaro \\[options\\] file\n"
                                         "Plans serial dilutions on plates of 6 to 1536 wells\\.\n"
                                         "(.|\n)*-v, --version(.|\n)*"
                                         "Arguments:\n  file +An experiment file to open\\.\n");
    const QString version = QStringLiteral("Tessaro \\d+\\.\\d+(\\.\\d+)?\n");
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    QTest::newRow("--help with a file") << QStringList{"plate.tessaro", "--help"} << usage;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-v") << QStringList{"-v"} << version;
}

void HelpAndVersionTest::answeredWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    // No display of any kind and no platform named: a window could not open.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Nothing the program keeps is touched either.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + "/../tessaro", arguments);
    QVERIFY2(program.waitForFinished(-1), qPrintable(program.errorString()));
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    const QString complaints = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(complaints));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(output)).match(printed).hasMatch(),
             qPrintable(printed));
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(HelpAndVersionTest)
#include "tst_helpandversion.moc"
