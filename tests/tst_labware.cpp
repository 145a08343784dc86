// The labware a bench names: the catalogue's files read or refused by line,
// unknown names refused with the nearest known ones, labels a robot could
// not tell apart refused, and the command line saying so with nothing
// written.

#include "core/plan/benchlabware.h"
#include "core/plan/labwarecatalogue.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The first tests call the catalogue and bench classes directly; the commandLine ones run
// tessaro-cli through cli() and judge it by exit status, output and files. Rows carry a piece of
// the expected message, and in the direct tests an empty piece means that the input must be
// accepted.
class LabwareTest : public QObject
{
    Q_OBJECT

private slots:
    void catalogueFiles_data();
    void catalogueFiles();
    void unknownNamesOfferTheNearest();
    void labelsRobotsTellApart_data();
    void labelsRobotsTellApart();
    void commandLineRefusesBadBenches_data();
    void commandLineRefusesBadBenches();
    void commandLineListsTheCatalogue();
};

namespace {

const QString header = QStringLiteral("Kind,Name,Rows,Columns,Min (ul),Max (ul)\n");

struct Run
{
    // A run that crashed gives -1, which matches neither the 0 nor the 2 the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// tessaro-cli with a data folder of its own, holding a user's catalogue
// when one is given.
Run cli(const QStringList &arguments, const QByteArray &userCatalogue = QByteArray())
{
    // The folder is deleted when cli returns, so the Run must carry everything a test looks at.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    // Null means no catalogue file at all; an empty array that is not null would still write an
    // empty file.
    if (!userCatalogue.isNull()) {
        QDir(home.path()).mkpath(QStringLiteral("Tessaro"));
        // The file closes at the end of this block, which flushes it to disk before the program
        // starts.
        QFile file(home.filePath(QStringLiteral("Tessaro/labware.csv")));
        if (!file.open(QFile::WriteOnly) || file.write(userCatalogue) != userCatalogue.size())
            qFatal("cannot write the user's catalogue");
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationDirPath() + "/../tessaro-cli", arguments);
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace

void LabwareTest::catalogueFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty when the file is read

    // Empty fields are figures a kind does without: the pipette leaves out rows and columns, the
    // other kinds the minimum.
    QTest::newRow("types of every kind, comments and blank lines")
            << header + "# a lab's own\n\ntubes,rack_32,4,8,,1500\nreservoir,trough,1,1,,100000\n"
                         "plate,deep,8,12,,2000\ntips,tips_50,8,12,,50\npipette,p50,,,5,50\n"
            << QString();
    QTest::newRow("an unknown kind") << header + "tubes,rack,4,6,,1500\nshelf,board,1,1,,1\n"
                                     << "my.csv, line 3: the kind 'shelf'";
    // Only one comma stands between 6 and 1500, so the place of the empty minimum is missing: 5
    // fields against the header's 6.
    QTest::newRow("a field missing") << header + "tubes,rack,4,6,1500\n" << "my.csv, line 2: it has 5 fields";
    QTest::newRow("places off every plate") << header + "plate,huge,33,48,,10\n"
                                            << "line 2: its places are not rows from 1 to 32";
    QTest::newRow("a pipette whose minimum passes its maximum")
            << header + "pipette,odd,,,30,20\n" << "line 2: its volumes";
    // The different maximum does not help: the name alone must be unique, and the later line is
    // the one reported.
    QTest::newRow("a type named twice") << header + "tubes,rack,4,6,,1500\ntubes,rack,4,6,,2000\n"
                                        << "line 3: the type rack is named twice";
}

void LabwareTest::catalogueFiles()
{
    QFETCH(QString, text);
    QFETCH(QString, error);

    QList<LabwareType> types;
    QString said;
    const bool read = LabwareCatalogue::read(text, QStringLiteral("my.csv"), &types, &said);
    QCOMPARE(read, error.isEmpty());
    if (!read) {
        QVERIFY2(said.contains(error), qPrintable(said));
        return;
    }
    // The comment and the blank lines add no types, and the file's order is kept: rack_32 comes
    // first with 4 x 8 = 32 places, p50 last.
    QCOMPARE(types.size(), 5);
    QCOMPARE(types.at(0).places(), 32);
    QCOMPARE(types.at(4).kind, LabwareType::Kind::Pipette);
    QCOMPARE(types.at(4).minimumVolume, 5.0);
}

// A name a letter off is offered back; a known name of another kind is
// said to be of that kind.
void LabwareTest::unknownNamesOfferTheNearest()
{
    const LabwareCatalogue &catalogue = LabwareCatalogue::installed();
    const QString typo = catalogue.problemOf(QStringLiteral("p300_single_gen3"), {LabwareType::Kind::Pipette},
                                             QStringLiteral("the right pipette"));
    QVERIFY2(typo.startsWith("The labware type p300_single_gen3 of the right pipette is not in the catalogue: did you "
                             "mean p300_single_gen2"),
             qPrintable(typo));
    // This name is in the catalogue, but its kind is not among the accepted ones, so the message
    // tells the kind instead of calling the name unknown.
    const QString kind = catalogue.problemOf(QStringLiteral("opentrons_96_tiprack_300ul"), {LabwareType::Kind::Plate},
                                             QStringLiteral("the plate"));
    QVERIFY2(kind.startsWith("opentrons_96_tiprack_300ul is a type of tips, not the plate"), qPrintable(kind));
    QVERIFY(catalogue.problemOf(QStringLiteral("nest_12_reservoir_15ml"), {LabwareType::Kind::Reservoir},
                                QStringLiteral("the buffer trough"))
                    .isEmpty());
}

void LabwareTest::labelsRobotsTellApart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("problem"); // empty when the bench is fine

    QTest::newRow("the buffer labelled as the vehicle")
            << "bufferLabel" << "Vehicle"
            << "The label 'Vehicle' of the buffer trough cannot be told apart from the vehicle trough's label 'Vehicle'.";
    QTest::newRow("the tubes labelled as the diluents")
            << "tubeLabel" << "Diluent"
            << "The label 'Diluent' of the tube rack cannot be told apart from the diluent rack's label 'Diluent'.";
    // The plate's new label meets the one the stock has by default. Case is ignored, and the
    // message names the plate as the other side of the clash.
    QTest::newRow("a label another's but for its case")
            << "plateLabel" << "STOCK" << "cannot be told apart from the plate's label 'STOCK'";
    // Numbered labels formed for the tube rack are taken too, so Mix2 clashes although this row
    // sets no other label.
    QTest::newRow("a label of a numbered rack") << "wasteLabel" << "Mix2" << "cannot be told apart from the tube rack";
    // With the next row this fixes the limit: 32 characters pass, 33 do not.
    QTest::newRow("33 characters") << "stockLabel" << QString(33, 'S') << "longer than the 32 characters";
    QTest::newRow("32 characters") << "stockLabel" << QString(32, 'S') << QString();
    QTest::newRow("a semicolon") << "diluentLabel" << "Dil;uent" << "holds a semicolon";
    QTest::newRow("a tip volume that is no volume") << "tipVolume" << "lots" << "is not a volume in ul";
}

void LabwareTest::labelsRobotsTellApart()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QString, problem);

    BenchLabware bench;
    // names() pairs each key with a pointer to a member, which lets a row choose by text the field
    // it sets.
    for (const BenchLabware::Name &name : BenchLabware::names()) {
        if (name.first == key)
            bench.*name.second = label;
    }
    // A key that matched no name would leave the bench at its defaults, and the 32 character row
    // would then pass without testing anything.
    QVERIFY(bench != BenchLabware());
    // Every string contains the empty one, so a row without a problem needs its own check that
    // none is reported.
    QVERIFY2(problem.isEmpty() ? bench.problem().isEmpty() : bench.problem().contains(problem),
             qPrintable(bench.problem()));
}

void LabwareTest::commandLineRefusesBadBenches_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("userCatalogue");
    QTest::addColumn<QString>("message");

    QTest::newRow("a label clash") << QStringList{"--buffer-label", "vehicle"} << QByteArray()
                                   << "The label 'vehicle' of the buffer trough cannot be told apart";
    QTest::newRow("an unknown tube rack")
            << QStringList{"--tube-type", "opentrons_24_tuberack_nest_1.5ml"} << QByteArray()
            << "The labware type opentrons_24_tuberack_nest_1.5ml of the tube rack is not in the catalogue: did you mean "
               "opentrons_24_tuberack_nest_1.5ml_snapcap";
    QTest::newRow("a second pipette without its tips")
            << QStringList{"--pipette", "p20_single_gen2", "--tip-rack", "opentrons_96_tiprack_20ul", "--pipette",
                           "p300_single_gen2"}
            << QByteArray() << "--pipette and --tip-rack are each given once or twice, as often as each other";
    // The worked example draws 381.25 ul of buffer, and a strip tube holds 200.
    QTest::newRow("a buffer more than its place holds")
            << QStringList{"--buffer-type", "opentrons_96_aluminumblock_generic_pcr_strip_200ul"} << QByteArray()
            << "Buffer A1 (opentrons_96_aluminumblock_generic_pcr_strip_200ul) holds 200 ul, and the plan draws "
               "381.25 ul from it with its dead volume";
    // No options are given: the user's file alone stops the export. After the header and rack_32,
    // the rack_48 line is the third, with the word eight where a number belongs.
    QTest::newRow("a user's catalogue with a bad line")
            << QStringList() << (header + "tubes,rack_32,4,8,,1500\ntubes,rack_48,6,eight,,1500\n").toUtf8()
            << "Tessaro/labware.csv, line 3: its places are not rows";
}

// Each is refused with exit status 2, a message and nothing written.
void LabwareTest::commandLineRefusesBadBenches()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, userCatalogue);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("plan.gwl"));
    const Run run = cli(QStringList{"export", "gwl", QFINDTESTDATA("data/worked-example.xml"), "-o", target} + options,
                        userCatalogue);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(target));
}

// Every type with its figures, the user's own after the shipped ones.
void LabwareTest::commandLineListsTheCatalogue()
{
    const Run run = cli({"labware"}, (header + "tubes,rack_32,4,8,,1500\n").toUtf8());
    QCOMPARE(run.exitCode, 0);
    // Without SkipEmptyParts the newline that ends the output would leave an empty last piece, and
    // lines.last() would not be the user's type.
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    // A dash marks a figure the type does not have: these tubes have no minimum, the pipette below
    // no rows and columns.
    QVERIFY(lines.contains("tubes\topentrons_24_tuberack_nest_1.5ml_snapcap\t4 x 6\t-\t1500\t-"));
    QVERIFY(lines.contains("pipette\tp20_single_gen2\t-\t1\t20\t-"));
    QVERIFY(lines.contains("source\t384PP_AQ_BP\t16 x 24\t20\t65\t25"));
    QCOMPARE(lines.last(), QStringLiteral("tubes\track_32\t4 x 8\t-\t1500\t-"));
}

// No window is opened, so a QCoreApplication is enough; cli() still needs that object for
// applicationDirPath().
QTEST_GUILESS_MAIN(LabwareTest)

#include "tst_labware.moc"
