// The experiment file's own pipetting limits, on bytes and without a
// window: what the root keeps, what it refuses, and that a plate of the
// defaults is written as it always was.

#include "core/experimentfile.h"
#include "core/model.h"
#include "core/platetable.h"

#include <QtTest>

Q_DECLARE_METATYPE(PipettingLimits)

class FileReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void limitsOfTheRoot_data();
    void limitsOfTheRoot();
    void limitsAreWrittenWhenTheirOwn_data();
    void limitsAreWrittenWhenTheirOwn();
};

namespace {

PipettingLimits limitsOf(double minimum, double well, double tube, double dead, int cycles)
{
    PipettingLimits limits;
    limits.minimumVolume = minimum;
    limits.wellCapacity = well;
    limits.tubeCapacity = tube;
    limits.deadVolume = dead;
    limits.mixCycles = cycles;
    return limits;
}

QByteArray file(const QByteArray &rootAttributes)
{
    return "<!DOCTYPE TessaroDoc>\n<TessaroDoc" + rootAttributes + ">\n <Well Well=\"A1\" Sample=\"s\"/>\n</TessaroDoc>\n";
}

} // namespace

void FileReadingTest::limitsOfTheRoot_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<PipettingLimits>("limits");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("none: the 96-well defaults") << QByteArray() << limitsOf(0.5, 360, 1500, 0, 3) << QString();
    QTest::newRow("none: the 384-well defaults")
        << QByteArray(" Rows=\"16\" Columns=\"24\"") << limitsOf(0.5, 112, 1500, 0, 3) << QString();
    QTest::newRow("each of its own")
        << QByteArray(" MinimumVolume=\"2\" WellCapacity=\"200\" TubeCapacity=\"5000\" DeadVolume=\"30\" MixCycles=\"5\"")
        << limitsOf(2, 200, 5000, 30, 5) << QString();
    QTest::newRow("a dead volume of 0") << QByteArray(" DeadVolume=\"0\"") << limitsOf(0.5, 360, 1500, 0, 3)
                                        << QString();
    const PipettingLimits none;
    QTest::newRow("no well capacity") << QByteArray(" WellCapacity=\"0\"") << none
                                      << "The file's WellCapacity is not a usable number: '0'";
    QTest::newRow("a negative dead volume") << QByteArray(" DeadVolume=\"-1\"") << none
                                            << "The file's DeadVolume is not a usable number: '-1'";
    QTest::newRow("a minimum that is no number") << QByteArray(" MinimumVolume=\"nan\"") << none
                                                 << "The file's MinimumVolume is not a usable number: 'nan'";
    QTest::newRow("a decimal comma") << QByteArray(" TubeCapacity=\"1,5\"") << none
                                     << "The file's TubeCapacity is not a usable number: '1,5'";
    QTest::newRow("no mixing") << QByteArray(" MixCycles=\"0\"") << none
                               << "The file's MixCycles is not a usable number: '0'";
    QTest::newRow("half a cycle") << QByteArray(" MixCycles=\"2.5\"") << none
                                  << "The file's MixCycles is not a usable number: '2.5'";
}

void FileReadingTest::limitsOfTheRoot()
{
    QFETCH(QByteArray, root);
    QFETCH(PipettingLimits, limits);
    QFETCH(QString, refusal);
    QObject owner;
    Model model(&owner);
    ExperimentContent content;
    QString error;
    const bool read = readExperiment(file(root), experimentKeys(model.columnKeys), &content, &error);
    QCOMPARE(read, refusal.isEmpty());
    if (!read) {
        QVERIFY2(error.startsWith(refusal), qPrintable(error));
        return;
    }
    QCOMPARE(content.limits, limits);
}

// A limit is written only when it is not the default of the plate's size,
// so a 96-well file of the defaults keeps its bytes; what is written reads
// back the same.
void FileReadingTest::limitsAreWrittenWhenTheirOwn_data()
{
    QTest::addColumn<int>("wells");
    QTest::addColumn<PipettingLimits>("limits");
    QTest::addColumn<QByteArray>("root");
    QTest::newRow("96 wells, the defaults") << 96 << limitsOf(0.5, 360, 1500, 0, 3) << QByteArray("<TessaroDoc>");
    QTest::newRow("96 wells, a minimum and mixing of its own")
        << 96 << limitsOf(2, 360, 1500, 0, 5) << QByteArray("<TessaroDoc MinimumVolume=\"2\" MixCycles=\"5\">");
    QTest::newRow("384 wells keep their own well capacity")
        << 384 << limitsOf(0.5, 112, 1500, 0.25, 3)
        << QByteArray("<TessaroDoc Rows=\"16\" Columns=\"24\" DeadVolume=\"0.25\">");
    QTest::newRow("1536 wells with a 96-well capacity")
        << 1536 << limitsOf(0.1, 360, 1500, 0, 3)
        << QByteArray("<TessaroDoc Rows=\"32\" Columns=\"48\" MinimumVolume=\"0.1\" WellCapacity=\"360\">");
}

void FileReadingTest::limitsAreWrittenWhenTheirOwn()
{
    QFETCH(int, wells);
    QFETCH(PipettingLimits, limits);
    QFETCH(QByteArray, root);
    QObject owner;
    Model model(&owner);
    PlateTable *plate = model.createPlateTable(&owner);
    plate->resetPlate(PlateFormat::ofWellCount(wells));
    plate->setData(plate->index(0, PlateColumn::Sample), QStringLiteral("s"));
    const QByteArray bytes = experimentBytes(plate, experimentKeys(model.columnKeys), limits);
    QCOMPARE(bytes.split('\n').value(1), root);

    ExperimentContent content;
    QString error;
    QVERIFY2(readExperiment(bytes, experimentKeys(model.columnKeys), &content, &error), qPrintable(error));
    QCOMPARE(content.limits, limits);
}

QTEST_GUILESS_MAIN(FileReadingTest)
#include "tst_filereading.moc"
