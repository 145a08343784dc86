#include "outputreader.h"

#include "core/outputs/robotprotocol.h"
#include "core/plan/pipettinglimits.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The robot protocol as a robot takes it: tessaro-cli writes it, Python
// compiles it and runs it against a stand-in protocol object that records
// every call, and the liquid it moves is the plan's, operation for
// operation, as the transfer list of the same plan prints it. Each tip is
// checked against the tip policy: one for every operation, or shared only
// by transfers from one source into places that held nothing.
class RobotProtocolTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void protocolCarriesOutThePlan_data();
    void protocolCarriesOutThePlan();
    void protocolNeedsEveryName_data();
    void protocolNeedsEveryName();
    void goldenProtocols_data();
    void goldenProtocols();
    void protocolEscapesEveryText_data();
    void protocolEscapesEveryText();

private:
    int cli(const QStringList &arguments, QByteArray *out, QByteArray *err = nullptr) const;

    QString python;
    QTemporaryDir dir;
};

namespace {

// Types of the catalogue for every rack, and two pipettes with their tip
// racks, on the default labels.
const QStringList namedTypes = {"--stock-type",   "opentrons_24_tuberack_nest_1.5ml_snapcap",
                                "--tube-type",    "opentrons_24_tuberack_nest_2ml_snapcap",
                                "--plate-type",   "corning_96_wellplate_360ul_flat",
                                "--buffer-type",  "nest_12_reservoir_15ml",
                                "--diluent-type", "opentrons_15_tuberack_falcon_15ml_conical",
                                "--vehicle-type", "nest_1_reservoir_195ml",
                                "--pipette",      "p20_single_gen2",
                                "--tip-rack",     "opentrons_96_tiprack_20ul",
                                "--pipette",      "p300_single_gen2",
                                "--tip-rack",     "opentrons_96_tiprack_300ul"};

// The bench with one pipette only, in place of the two.
QStringList onePipette(const QString &pipette, const QString &tipRack)
{
    QStringList options = namedTypes.mid(0, namedTypes.indexOf("--pipette"));
    return options << "--pipette" << pipette << "--tip-rack" << tipRack;
}

// Operations as they move liquid: a transfer made in equal parts one after
// the other is the transfer, and a mix is told by its place alone, for a
// pipette mixes with what it takes.
QStringList moved(const LiquidOperations &operations)
{
    QList<LiquidOperation> merged;
    for (LiquidOperation operation : operations) {
        if (operation.kind == LiquidOperation::Kind::Mix)
            operation.volume = 0;
        const bool part = !merged.isEmpty() && operation.kind == LiquidOperation::Kind::Transfer
                && merged.last().kind == LiquidOperation::Kind::Transfer && merged.last().source == operation.source
                && merged.last().destination == operation.destination;
        if (part)
            merged.last().volume += operation.volume;
        else
            merged.append(operation);
    }
    QStringList described;
    for (LiquidOperation &operation : merged) {
        operation.volume = QString::number(operation.volume, 'f', 1).toDouble();
        described.append(OutputReader::describe(operation));
    }
    return described;
}

// One operation read from the recorded calls, and the tip it was done with.
struct Recorded
{
    QStringList operations; // as OutputReader::describe writes them
    QList<int> tips;        // the tip of each operation, counted from 0
    QList<LiquidOperation> moves;
};

// The recorded calls as operations, racks named back from the labels given.
bool readCalls(const QByteArray &log, const QHash<QString, QString> &rackOfLabel, int mixCycles, Recorded *recorded,
               QString *error)
{
    int tip = -1;
    bool holding = false;
    QString aspirated;
    auto place = [&](const QString &text) {
        const QString label = text.section(QLatin1Char(':'), 0, -2);
        const QString well = text.section(QLatin1Char(':'), -1);
        const int index = PlateFormat(32, 48).wellIndexOfEitherSpelling(well);
        return Place{rackOfLabel.value(label, label), index < 0 ? well : wellName(index / 48, index % 48)};
    };
    for (const QByteArray &rawLine : log.split('\n')) {
        const QStringList words = QString::fromUtf8(rawLine).split(QLatin1Char(' '));
        const QString call = words.value(0);
        if (call.isEmpty())
            continue;
        if (call == QLatin1String("tip")) {
            ++tip;
            holding = true;
        } else if (call == QLatin1String("drop")) {
            holding = false;
        } else if (call == QLatin1String("aspirate") && aspirated.isEmpty()) {
            aspirated = rawLine;
        } else if (call == QLatin1String("dispense") && !aspirated.isEmpty()) {
            const QStringList drawn = aspirated.split(QLatin1Char(' '));
            aspirated.clear();
            if (drawn.at(1) != words.at(1)) {
                *error = QStringLiteral("dispensed %1 after drawing %2").arg(words.at(1), drawn.at(1));
                return false;
            }
            LiquidOperation move{LiquidOperation::Kind::Transfer, place(drawn.mid(2).join(' ')),
                                 place(words.mid(2).join(' ')), words.at(1).toDouble()};
            recorded->operations.append(OutputReader::describe(move));
            recorded->moves.append(move);
            recorded->tips.append(tip);
        } else if (call == QLatin1String("mix") && aspirated.isEmpty()) {
            if (words.at(1).toInt() != mixCycles) {
                *error = QStringLiteral("a mix of %1 repetitions, not %2").arg(words.at(1)).arg(mixCycles);
                return false;
            }
            const Place tube = place(words.mid(3).join(' '));
            LiquidOperation move{LiquidOperation::Kind::Mix, tube, tube, words.at(2).toDouble()};
            recorded->operations.append(OutputReader::describe(move));
            recorded->moves.append(move);
            recorded->tips.append(tip);
        } else {
            *error = QStringLiteral("'%1' out of turn").arg(QString::fromUtf8(rawLine));
            return false;
        }
        if (call != QLatin1String("tip") && call != QLatin1String("drop") && !holding) {
            *error = QStringLiteral("'%1' without a tip").arg(QString::fromUtf8(rawLine));
            return false;
        }
    }
    return true;
}

// Why a tip carried another liquid, or empty: a shared tip draws only from
// one source, never mixes, and draws again only after dispensing into a
// place that held nothing.
QString sharedTipFault(const Recorded &recorded)
{
    QSet<Place> filled;
    for (int k = 0; k < recorded.moves.size(); ++k) {
        const LiquidOperation &move = recorded.moves.at(k);
        const bool shared = k > 0 && recorded.tips.at(k) == recorded.tips.at(k - 1);
        if (shared) {
            const LiquidOperation &before = recorded.moves.at(k - 1);
            if (move.kind == LiquidOperation::Kind::Mix || before.kind == LiquidOperation::Kind::Mix
                || move.source != before.source || filled.contains(before.destination))
                return recorded.operations.at(k) + QStringLiteral(" shares the tip of ") + recorded.operations.at(k - 1);
        }
        // what the operation before put its tip into counts from now on
        if (k > 0)
            filled.insert(recorded.moves.at(k - 1).destination);
    }
    return QString();
}

} // namespace

int RobotProtocolTest::cli(const QStringList &arguments, QByteArray *out, QByteArray *err) const
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + "/../tessaro-cli", arguments);
    process.waitForFinished(60000);
    *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void RobotProtocolTest::initTestCase()
{
    QVERIFY(dir.isValid());
    python = QStandardPaths::findExecutable(QStringLiteral("python3"));
}

void RobotProtocolTest::protocolCarriesOutThePlan_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("perSource");
    QTest::addColumn<int>("tips");

    QTest::newRow("the worked example") << "worked-example.xml" << QStringList() << false << 13;
    // The 13 operations of the worked example in parts of at most 20 ul:
    // 18.75 ul of stock, 168.75 ul of buffer in 9 parts, the four wells'
    // 100 ul in 5 each, the buffer added after them (87.5, 75 and 50 ul) in
    // 5, 4 and 3, and the four mixes at 20 ul: 46 tips.
    QTest::newRow("a 20 ul pipette alone: larger volumes in equal parts")
            << "worked-example.xml" << onePipette("p20_single_gen2", "opentrons_96_filtertiprack_20ul") << false << 46;
    // No pipette of the bench draws the 0.5 ul the file's bench allows.
    QTest::newRow("a plate with a vehicle, its diluents on racks of 15 tubes")
            << "vehicle.xml" << QStringList{"--min-volume", "1"} << false << -1;
    // 23 operations, the 312.76 ul of buffer of the second series in two
    // parts for the 300 ul pipette.
    QTest::newRow("two series in the plate's order") << "two-series.xml" << QStringList() << false << 24;
    QTest::newRow("pre-dilutions, discards and two mixing cycles")
            << "strong-stock.xml" << QStringList{"--mix-cycles", "2", "--min-volume", "2"} << false << -1;
    QTest::newRow("replicates share the tip of their level")
            << "replicates.xml" << QStringList{"--tip-policy", "per-source"} << true << 7;
    QTest::newRow("each well straight from the stock, the sources alternating")
            << "worked-example.xml" << QStringList{"--method", "direct", "--tip-policy", "per-source"} << true << 8;
    QTest::newRow("labels of the lab's own")
            << "several-series.xml"
            << QStringList{"--stock-label", "Samples", "--tube-label", "Tubes", "--plate-label", "Assay",
                           "--buffer-label", "PBS \"1x\"", "--tip-policy", "per-source"}
            << true << -1;
}

void RobotProtocolTest::protocolCarriesOutThePlan()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(bool, perSource);
    QFETCH(int, tips);
    if (python.isEmpty())
        QSKIP("python3 is not installed: the robot protocol cannot be compiled and run");

    const QString plate = QFINDTESTDATA("data/" + file);
    const QStringList bench = options.contains("--pipette") ? options : namedTypes + options;
    QByteArray csv;
    QCOMPARE(cli(QStringList{"export", "transfers", plate} + bench, &csv), 0);
    LiquidOperations planned;
    QString error;
    QVERIFY2(OutputReader::readTransferList(csv, PlateFormat(), &planned, &error), qPrintable(error));

    const QString protocol = dir.filePath(QString(QTest::currentDataTag()).replace(' ', '-').remove(':') + ".py");
    QByteArray out;
    QByteArray err;
    QCOMPARE(cli(QStringList{"export", "protocol", plate, "-o", protocol} + bench, &out, &err), 0);
    QProcess compile;
    compile.start(python, {"-m", "py_compile", protocol});
    QVERIFY(compile.waitForFinished(60000));
    QVERIFY2(compile.exitCode() == 0, compile.readAllStandardError().constData());

    QProcess run;
    run.start(python, {QFINDTESTDATA("data/robot/standin.py"), protocol, QStringLiteral(TESSARO_LABWARE_CSV)});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    const QHash<QString, QString> rackOfLabel = {
        {"Samples", "Stock"}, {"Tubes", "Mix"}, {"Assay", "Plate"}, {"PBS \"1x\"", "Buffer"}};
    const int mixCycles = options.contains("--mix-cycles") ? 2 : 3;
    Recorded recorded;
    QVERIFY2(readCalls(run.readAllStandardOutput(), rackOfLabel, mixCycles, &recorded, &error), qPrintable(error));
    QCOMPARE(moved(recorded.moves.toVector()), moved(planned));

    const int used = recorded.tips.isEmpty() ? 0 : recorded.tips.last() + 1;
    if (perSource)
        QVERIFY2(sharedTipFault(recorded).isEmpty(), qPrintable(sharedTipFault(recorded)));
    else
        QCOMPARE(used, recorded.operations.size());
    if (tips >= 0)
        QCOMPARE(used, tips);
}

void RobotProtocolTest::protocolNeedsEveryName_data()
{
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("message");

    QTest::newRow("no plate type") << QStringList{"--plate-type"} << "the plate's labware type (--plate-type)";
    QTest::newRow("no tube rack type") << QStringList{"--tube-type"} << "the tube rack's labware type (--tube-type)";
    QTest::newRow("no vehicle or diluent type, on a plate with a vehicle")
            << QStringList{"--vehicle-type", "--diluent-type"}
            << "the vehicle trough's labware type (--vehicle-type), the diluent rack's labware type (--diluent-type)";
}

void RobotProtocolTest::protocolNeedsEveryName()
{
    QFETCH(QStringList, left);
    QFETCH(QString, message);

    QStringList options;
    for (int k = 0; k < namedTypes.size(); k += 2) {
        if (!left.contains(namedTypes.at(k)))
            options << namedTypes.at(k) << namedTypes.at(k + 1);
    }
    QByteArray out;
    QByteArray err;
    QCOMPARE(cli(QStringList{"export", "protocol", QFINDTESTDATA("data/vehicle.xml")} + options, &out, &err), 2);
    QVERIFY(out.isEmpty());
    QVERIFY2(err.contains(message.toUtf8()), err.constData());
}

// Worked out by hand from the plans' steps: the worked example with a new
// tip for every operation, and two series on a 384-well plate on racks of
// the lab's own labels, the replicates of each level served with one tip.
void RobotProtocolTest::goldenProtocols_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("golden");

    QTest::newRow("the worked example") << "worked-example.xml" << namedTypes << "worked-example.py";
    QStringList named = namedTypes;
    named.replace(named.indexOf("corning_96_wellplate_360ul_flat"), "corning_384_wellplate_112ul_flat");
    QTest::newRow("two series on a 384-well plate")
            << "plate-384-two-series.xml"
            << named + QStringList{"--stock-label", "Samples", "--tube-label", "Tubes", "--plate-label", "Assay",
                                   "--buffer-label", "PBS", "--tip-policy", "per-source"}
            << "plate-384-two-series.py";
}

void RobotProtocolTest::goldenProtocols()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(QString, golden);

    QFile expected(QFINDTESTDATA("data/golden/" + golden));
    QVERIFY(expected.open(QFile::ReadOnly));
    QByteArray out;
    QCOMPARE(cli(QStringList{"export", "protocol", QFINDTESTDATA("data/" + file)} + options, &out), 0);
    QCOMPARE(out, expected.readAll());
}

void RobotProtocolTest::protocolEscapesEveryText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");

    QTest::newRow("a file name with a line break") << "plate\nimport os" << "Stock";
    QTest::newRow("a carriage return and a quote") << "plate\r\"; x = 1" << "Stock";
    QTest::newRow("a backslash before the closing quote") << "plate\\" << "Stock\\";
    QTest::newRow("a line separator and a tab") << QString("plate") + QChar(0x2028) + "\tend" << "Racks \"A\"";
}

// Every text the protocol places, the file's name and the racks' labels,
// is one Python string: the protocol compiles and says it back as given.
void RobotProtocolTest::protocolEscapesEveryText()
{
    QFETCH(QString, title);
    QFETCH(QString, label);
    if (python.isEmpty())
        QSKIP("python3 is not installed: the robot protocol cannot be compiled and run");

    PipettingLimits limits;
    limits.labware.stockLabel = label;
    limits.labware.stockType = QStringLiteral("opentrons_24_tuberack_nest_1.5ml_snapcap");
    limits.labware.tubeType = QStringLiteral("opentrons_24_tuberack_nest_2ml_snapcap");
    limits.labware.plateType = QStringLiteral("corning_96_wellplate_360ul_flat");
    limits.labware.pipette = QStringLiteral("p300_single_gen2");
    limits.labware.tipRackType = QStringLiteral("opentrons_96_tiprack_300ul");
    const LiquidOperations steps = {{LiquidOperation::Kind::Transfer, {"Stock", "A1"}, {"Mix", "A1"}, 50},
                                    {LiquidOperation::Kind::Transfer, {"Mix", "A1"}, {"Plate", "A1"}, 50}};
    const QString file = dir.filePath(QStringLiteral("escaped.py"));
    QFile protocol(file);
    QVERIFY(protocol.open(QFile::WriteOnly | QFile::Truncate));
    protocol.write(RobotProtocol::python(steps, limits, title));
    protocol.close();

    // The name comes back as given, and the rack under its label.
    QProcess run;
    run.start(python, {"-c",
                       "import runpy, sys, json; p = runpy.run_path(sys.argv[1]); "
                       "print(json.dumps(p['metadata']['protocolName']))",
                       file});
    QVERIFY(run.waitForFinished(-1));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    QCOMPARE(QJsonDocument::fromJson("[" + run.readAllStandardOutput() + "]").array().at(0).toString(), title);
    run.start(python, {QFINDTESTDATA("data/robot/standin.py"), file, QStringLiteral(TESSARO_LABWARE_CSV)});
    QVERIFY(run.waitForFinished(-1));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    QVERIFY2(run.readAllStandardOutput().contains(("aspirate 50.0 " + label + ":A1").toUtf8()), "no label");
}

QTEST_GUILESS_MAIN(RobotProtocolTest)
#include "tst_robotprotocol.moc"
