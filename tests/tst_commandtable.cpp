// tessaro-cli's --help, its manual page and the guide's list of commands
// are made from one table: the files kept in the tree are what the table
// makes now, and --help names every option the manual names.

#include "cli/clitable.h"

#include <QProcess>
#include <QtTest>

class CommandTableTest : public QObject
{
    Q_OBJECT

private slots:
    void keptFilesAreTheTables_data();
    void keptFilesAreTheTables();
    void helpNamesEveryOptionAndFormat();
};

namespace {

QByteArray cli(const QStringList &arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + "/../tessaro-cli", arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void CommandTableTest::keptFilesAreTheTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("whole"); // the whole file, or a part of it

    QTest::newRow("the manual page") << "packaging/tessaro-cli.1" << "--manual-page" << true;
    QTest::newRow("the guide's list of commands") << "docs/guide.md" << "--markdown-list" << false;
}

// Made again with `build/tessaro-cli --manual-page > packaging/tessaro-cli.1`,
// and the guide's list between its two comments with --markdown-list.
void CommandTableTest::keptFilesAreTheTables()
{
    QFETCH(QString, file);
    QFETCH(QString, option);
    QFETCH(bool, whole);

    const QByteArray kept = fileBytes(QStringLiteral(TESSARO_SOURCE_DIR "/") + file);
    QVERIFY(!kept.isEmpty());
    const QByteArray made = cli({option});
    QVERIFY(!made.isEmpty());
    if (whole)
        QCOMPARE(kept, made);
    else
        QVERIFY2(kept.contains("-->\n" + made + "<!--"), qPrintable(file + " does not hold the list the table makes"));
}

void CommandTableTest::helpNamesEveryOptionAndFormat()
{
    const QString help = QString::fromUtf8(cli({"--help"}));
    for (const CliTable::Option &option : CliTable::options())
        QVERIFY2(help.contains("--" + option.names.last()), qPrintable(option.names.last()));
    for (const CliTable::Format &format : CliTable::formats())
        QVERIFY2(help.contains(format.name), qPrintable(format.name));
    for (const CliTable::Command &command : CliTable::commands())
        QVERIFY2(help.contains("  " + command.name), qPrintable(command.name));
}

QTEST_GUILESS_MAIN(CommandTableTest)

#include "tst_commandtable.moc"
