// Droplet dispenser picklists without a window: wells worked out by hand
// (the top of a dose-response, its lowest well, a control, a blank, a stock
// in half ethanol, shares no droplet count reaches) with their droplets,
// bulk fill and vehicle share; source liquids spread over wells within
// their working range; what is refused; and a picklist's files written all
// or none, by the core and by tessaro-cli under a limit on file sizes.

#include "core/outputs/fileset.h"
#include "core/outputs/picklist.h"
#include "core/outputs/picklistrun.h"
#include "core/plan/seriesplan.h"
#include "core/plate/converter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(SeriesRow)

class PicklistTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogueReadsDropletPlates_data();
    void catalogueReadsDropletPlates();
    void handWorkedWells_data();
    void handWorkedWells();
    void sourceLiquidsSpreadOverWells();
    void dilutionsAreMadeForAllThatTakesThem_data();
    void dilutionsAreMadeForAllThatTakesThem();
    void seriesOfOneNameAreToldApart();
    void runFindsWhatGoesWrong_data();
    void runFindsWhatGoesWrong();
    void refusals_data();
    void refusals();
    void filesAreWrittenAllOrNone();
    void commandLineKeepsTheEarlierSet();

private:
    QTemporaryDir dir;
};

namespace {

// One well of a series of 50 ul wells from a 10 mM stock, in uM.
SeriesRow wellOf(double concentration, const QString &vehicle, double inStock, double inWells)
{
    SeriesRow row;
    row.well = QStringLiteral("A1");
    row.concentration = concentration;
    row.wellVolume = 50;
    row.volumeUnit = QStringLiteral("ul");
    row.dilutionName = QStringLiteral("Cpd");
    row.sample = QStringLiteral("Cpd");
    row.buffer = QStringLiteral("Assay buffer");
    row.concentrationUnit = QStringLiteral("uM");
    row.stockConcentration = 10;
    row.stockUnit = QStringLiteral("mM");
    row.molarMass = 300;
    row.vehicle = vehicle;
    row.vehicleInStock = inStock;
    row.vehicleInWells = inWells;
    return row;
}

Picklist picklistOf(const QList<SeriesRow> &rows, const PicklistSettings &settings)
{
    const QList<SeriesPlan> plans = planSeries(findSeries(rows), PipettingLimits::defaults(PlateFormat(8, 12)));
    return planPicklist(plans, settings);
}

QByteArray sourcesFile(const Picklist &picklist, const PicklistSettings &settings)
{
    for (const auto &file : picklistFiles(picklist, settings)) {
        if (file.first == QLatin1String("sources"))
            return file.second;
    }
    return QByteArray();
}

PicklistSettings defaultSettings()
{
    return picklistSettings(PipettingLimits::defaults(PlateFormat(8, 12)), PlateFormat(8, 12));
}

} // namespace

void PicklistTest::initTestCase()
{
    Converter converter;
    QVERIFY(dir.isValid());
}

// A line of the catalogue's file: source plates give their droplet in a
// seventh column, which every other line, and a file written before it,
// may leave out.
void PicklistTest::catalogueReadsDropletPlates_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error"); // empty: read, as "kind rows x columns min max droplet"
    QTest::addColumn<QString>("read");
    QTest::newRow("source plate") << "source,My_384PP,16,24,20,50,2.5" << "" << "source 16x24 20 50 2.5";
    QTest::newRow("plate of a file before droplets") << "plate,p,8,12,,200" << "" << "plate 8x12 0 200 0";
    QTest::newRow("destination of no stated volume") << "destination,d,32,48,," << "" << "destination 32x48 0 0 0";
    QTest::newRow("source without its droplet") << "source,s,16,24,20,50" << "a source plate needs its droplet in nl above 0" << "";
    QTest::newRow("source of no minimum") << "source,s,16,24,,50,2.5" << "a source plate needs a Min above 0" << "";
    QTest::newRow("plate with a droplet") << "plate,p,8,12,,200,2.5" << "only a source plate has a droplet" << "";
    QTest::newRow("plate of no volume") << "plate,p,8,12,," << "its volumes are not a Max above 0 and a Min of 0 to Max" << "";
}

void PicklistTest::catalogueReadsDropletPlates()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    QFETCH(QString, read);
    QList<LabwareType> types;
    QString said;
    const bool ok = LabwareCatalogue::read(line, QStringLiteral("labware.csv"), &types, &said);
    QCOMPARE(ok, error.isEmpty());
    if (!ok) {
        QCOMPARE(said, QStringLiteral("labware.csv, line 1: ") + error);
        return;
    }
    const LabwareType &type = types.first();
    QCOMPARE(QStringLiteral("%1 %2x%3 %4 %5 %6")
                     .arg(LabwareType::kindName(type.kind))
                     .arg(type.rows)
                     .arg(type.columns)
                     .arg(type.minimumVolume)
                     .arg(type.maximumVolume)
                     .arg(type.dropletVolume),
             read);
}

void PicklistTest::handWorkedWells_data()
{
    QTest::addColumn<SeriesRow>("row");
    QTest::addColumn<QString>("droplets"); // liquid:nl of each row of the picklist
    QTest::addColumn<double>("fill");      // ul
    QTest::addColumn<double>("vehicle");   // % the well ends at
    QTest::addColumn<QString>("finding");  // what its finding says, or empty

    // 10 uM of a 10 mM stock is 50 nl in 50 ul, 20 droplets; 0.5% DMSO is
    // 250 nl, of which the stock brings 50.
    QTest::newRow("top of a dose-response") << wellOf(10, "DMSO", 100, 0.5) << "Cpd stock:50 DMSO:200" << 49.75
                                            << 0.5 << QString();
    // 10 uM / 3^7 is 9.1449 droplets of 1:1000: 9 of them and 1 of 1:10^4
    // leave it 0.5% low, within half the tolerance.
    QTest::newRow("lowest of eight 1:3") << wellOf(10 / 2187.0, "DMSO", 100, 0.5)
                                         << "Cpd 1:1000:22.5 Cpd 1:10000:2.5 DMSO:225" << 49.75 << 0.5 << QString();
    SeriesRow control = wellOf(0, "DMSO", 100, 0.5);
    control.role = WellRole::Control;
    QTest::newRow("control") << control << "DMSO:250" << 49.75 << 0.5 << QString();
    QTest::newRow("blank without a vehicle") << wellOf(0, QString(), 0, 0) << "" << 50.0 << 0.0 << QString();
    // The stock brings 25 nl of ethanol; 225 nl more make 0.5%.
    QTest::newRow("stock in 50% ethanol") << wellOf(10, "ethanol", 50, 0.5) << "Cpd stock:50 ethanol:225" << 49.725
                                          << 0.5 << QString();
    QTest::newRow("share below the stock's own")
            << wellOf(10, "DMSO", 100, 0.05) << "Cpd stock:50" << 49.95 << 0.1
            << "Cpd, A1: the well ends at 0.1% DMSO, more than 1% off the wells' 0.05%: the sample alone brings 0.1%";
    // 9.975 uM is 19.95 droplets of stock: 20 are within half the
    // tolerance, where 19 and a tenth's 9 would not be its whole droplets.
    QTest::newRow("droplets rounded up") << wellOf(9.975, QString(), 0, 0) << "Cpd stock:50" << 49.95 << 0.0
                                         << QString();
    // 0.499% is 249.5 nl of DMSO, 199.5 of them topped up: 79.8 droplets
    // round to 80, and the well ends at 0.5%, within 1%.
    QTest::newRow("top-up rounded up") << wellOf(10, "DMSO", 100, 0.499) << "Cpd stock:50 DMSO:200" << 49.75 << 0.5
                                       << QString();
    // 51 nl wanted, 50 brought: a top-up of 1 nl is no droplet.
    QTest::newRow("top-up below a droplet")
            << wellOf(10, "DMSO", 100, 0.102) << "Cpd stock:50" << 49.95 << 0.1
            << "Cpd, A1: the well ends at 0.1% DMSO, more than 1% off the wells' 0.102%: its top-up is not a whole "
               "number of 2.5 nl droplets";
}

void PicklistTest::handWorkedWells()
{
    QFETCH(SeriesRow, row);
    QFETCH(QString, droplets);
    QFETCH(double, fill);
    QFETCH(double, vehicle);
    QFETCH(QString, finding);
    const Picklist picklist = picklistOf({row}, defaultSettings());
    QVERIFY(picklist.refusal.isEmpty());
    QStringList fired;
    for (const PicklistTransfer &transfer : picklist.transfers) {
        QCOMPARE(transfer.destinationWell, QStringLiteral("A1"));
        fired.append(QStringLiteral("%1:%2").arg(picklist.sources.at(transfer.source).liquid).arg(transfer.droplets * 2.5));
    }
    QCOMPARE(fired.join(' '), droplets);
    QCOMPARE(picklist.fills.size(), 1);
    QVERIFY2(qAbs(picklist.fills.first().volumeUl - fill) < 1e-9, qPrintable(QString::number(picklist.fills.first().volumeUl)));
    QCOMPARE(picklist.fills.first().buffer, QStringLiteral("Assay buffer"));
    QVERIFY(qAbs(picklist.achieved.first().achievedVehicle - vehicle) < 1e-9);
    QCOMPARE(picklist.findings.size(), finding.isEmpty() ? 0 : 1);
    if (!finding.isEmpty())
        QCOMPARE(picklist.findings.first().text(), finding);
}

// 100 ul of stock in one well takes 40,000 droplets; a well of 20 to 50 ul
// gives 12,000 of them, so four wells loaded with 50, 50, 50 and 30 ul.
// Without a vehicle a dilution is made of a tenth of its parent in the buffer.
void PicklistTest::sourceLiquidsSpreadOverWells()
{
    SeriesRow whole = wellOf(10000, QString(), 0, 0);
    whole.wellVolume = 100;
    const Picklist picklist = picklistOf({whole}, defaultSettings());
    QVERIFY(picklist.findings.isEmpty());
    QStringList loads;
    for (const SourceWell &source : picklist.sources)
        loads.append(QStringLiteral("%1 %2 %3").arg(source.plate, source.well).arg(source.loadUl));
    QCOMPARE(loads, QStringList({"Source1 A1 50", "Source1 A2 50", "Source1 A3 50", "Source1 A4 30"}));
    QCOMPARE(picklist.transfers.size(), 4);
    QVERIFY(picklist.fills.isEmpty());

    // on source plates of two wells, the plates follow one another
    PicklistSettings twoWells = defaultSettings();
    twoWells.sourceType = {LabwareType::Kind::Source, QStringLiteral("Two_wells"), 1, 2, 20, 50, 2.5};
    QStringList places;
    for (const SourceWell &source : picklistOf({whole}, twoWells).sources)
        places.append(source.plate + QLatin1Char(' ') + source.well);
    QCOMPARE(places, QStringList({"Source1 A1", "Source1 A2", "Source2 A1", "Source2 A2"}));

    const QByteArray sources = sourcesFile(picklist, defaultSettings());
    QVERIFY(sources.contains(",,Cpd stock,,,,,10000,uM,0,180\r\n"));
    QVERIFY(sources.contains("Source1,A4,Cpd stock,,,,,10000,uM,0,30\r\n"));
}

// A dilution is made in a tube of what its wells are loaded with and what
// the next dilution takes of it, and of at least a source well's minimum
// and ten times the bench's least volume, so that the tenth of its parent
// it takes can be measured; a dilution no well fires is still made when
// the next is made of it.
void PicklistTest::dilutionsAreMadeForAllThatTakesThem_data()
{
    QTest::addColumn<double>("concentration");
    QTest::addColumn<double>("leastVolume");
    QTest::addColumn<double>("deadVolume");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray header = "Source Plate Name,Source Well,Liquid,Made From,From (ul),Diluent,Diluent (ul),"
                              "Concentration,Unit,Vehicle (%),Volume (ul)\r\n";
    // 0.1 uM in 50 ul: 2 droplets (5 nl) of 1:10 above the well's 20 ul
    QTest::newRow("one dilution") << 0.1 << 0.5 << 0.0
                                  << header + ",,Assay buffer,,,,,,,0,18.0045\r\n"
                                              ",,Cpd stock,,,,,10000,uM,0,2.0005\r\n"
                                              ",,Cpd 1:10,Cpd stock,2.0005,Assay buffer,18.0045,1000,uM,0,20.005\r\n"
                                              "Source1,A1,Cpd 1:10,,,,,1000,uM,0,20.005\r\n";
    // 0.01 uM: 2 droplets of 1:100; the 1:10 it is made of fires nothing,
    // is made of 20 ul and gives 2.0005 ul of it
    QTest::newRow("a dilution no well fires")
            << 0.01 << 0.5 << 0.0
            << header + ",,Assay buffer,,,,,,,0,36.0045\r\n"
                        ",,Cpd stock,,,,,10000,uM,0,2\r\n"
                        ",,Cpd 1:10,Cpd stock,2,Assay buffer,18,1000,uM,0,20\r\n"
                        ",,Cpd 1:100,Cpd 1:10,2.0005,Assay buffer,18.0045,100,uM,0,20.005\r\n"
                        "Source1,A1,Cpd 1:100,,,,,100,uM,0,20.005\r\n";
    // a bench that measures 5 ul at least makes 50 ul of each dilution
    QTest::newRow("a bench of 5 ul at least")
            << 0.01 << 5.0 << 0.0
            << header + ",,Assay buffer,,,,,,,0,90\r\n"
                        ",,Cpd stock,,,,,10000,uM,0,5\r\n"
                        ",,Cpd 1:10,Cpd stock,5,Assay buffer,45,1000,uM,0,50\r\n"
                        ",,Cpd 1:100,Cpd 1:10,5,Assay buffer,45,100,uM,0,50\r\n"
                        "Source1,A1,Cpd 1:100,,,,,100,uM,0,20.005\r\n";
    // a dilution's tube keeps 10 ul: the 1:100 is made of 30.005 ul, and
    // the 1:10 of the 3.0005 ul it gives and 10 ul, within the least 20
    QTest::newRow("a dead volume in the tubes")
            << 0.01 << 0.5 << 10.0
            << header + ",,Assay buffer,,,,,,,0,45.0045\r\n"
                        ",,Cpd stock,,,,,10000,uM,0,2\r\n"
                        ",,Cpd 1:10,Cpd stock,2,Assay buffer,18,1000,uM,0,20\r\n"
                        ",,Cpd 1:100,Cpd 1:10,3.0005,Assay buffer,27.0045,100,uM,0,30.005\r\n"
                        "Source1,A1,Cpd 1:100,,,,,100,uM,0,20.005\r\n";
}

void PicklistTest::dilutionsAreMadeForAllThatTakesThem()
{
    QFETCH(double, concentration);
    QFETCH(double, leastVolume);
    QFETCH(double, deadVolume);
    QFETCH(QByteArray, expected);
    PipettingLimits bench = PipettingLimits::defaults(PlateFormat(8, 12));
    bench.minimumVolume = leastVolume;
    bench.deadVolume = deadVolume;
    const PicklistSettings settings = picklistSettings(bench, PlateFormat(8, 12));
    const Picklist picklist = picklistOf({wellOf(concentration, QString(), 0, 0)}, settings);
    QVERIFY(picklist.findings.isEmpty());
    QCOMPARE(sourcesFile(picklist, settings), expected);
}

// Two series of one name from stocks of 10 and 5 mM, and one named as the
// second would be numbered, from 1 mM: each series' liquids are its own,
// the second's told apart by the first number free.
void PicklistTest::seriesOfOneNameAreToldApart()
{
    SeriesRow strong = wellOf(10, QString(), 0, 0);
    SeriesRow weak = wellOf(10, QString(), 0, 0);
    weak.well = QStringLiteral("B1");
    weak.stockConcentration = 5;
    SeriesRow numbered = wellOf(10, QString(), 0, 0);
    numbered.well = QStringLiteral("C1");
    numbered.stockConcentration = 1;
    numbered.dilutionName = QStringLiteral("Cpd #2");
    const Picklist picklist = picklistOf({strong, weak, numbered}, defaultSettings());
    QVERIFY(picklist.findings.isEmpty());
    const QByteArray sources = sourcesFile(picklist, defaultSettings());
    // 50 nl of 10 mM, 100 nl of 5 mM and 500 nl of 1 mM above the wells' 20 ul
    QVERIFY2(sources.contains(",,Cpd stock,,,,,10000,uM,0,20.05\r\n"), sources.constData());
    QVERIFY2(sources.contains(",,Cpd #3 stock,,,,,5000,uM,0,20.1\r\n"), sources.constData());
    QVERIFY2(sources.contains(",,Cpd #2 stock,,,,,1000,uM,0,20.5\r\n"), sources.constData());
}

// The top well of a dose-response, its picklist spoilt one way at a time:
// the run before writing finds each.
void PicklistTest::runFindsWhatGoesWrong_data()
{
    QTest::addColumn<QString>("spoilt");
    QTest::addColumn<QString>("fault");
    // 50 nl of DMSO in 49.8 ul; 500 nl of a 10 mM stock in 50.45 ul
    QTest::newRow("no vehicle droplets") << "vehicle" << "A1: well A1 ends at 0.100402% vehicle instead of 0.5%";
    QTest::newRow("no bulk fill") << "fill" << "A1: well A1 ends with 0.25 ul instead of 50 ul";
    QTest::newRow("a droplet off the plan") << "destination" << "B1: well B1 is in no plan and receives droplets";
    QTest::newRow("a source over its maximum")
            << "overloaded" << "Source1 A1: Source1 A1 is loaded with 60 ul, outside the 20 to 50 ul of Labcyte_384PP_StdV";
    QTest::newRow("a source drawn below its minimum")
            << "underloaded" << "Source1 A1: Source1 A1 is drawn below its minimum of 20 ul";
    QTest::newRow("ten times the sample") << "sample" << "A1: well A1 ends at 99.108 instead of 10";
}

void PicklistTest::runFindsWhatGoesWrong()
{
    QFETCH(QString, spoilt);
    QFETCH(QString, fault);
    const SeriesRow top = wellOf(10, "DMSO", 100, 0.5);
    const QList<SeriesPlan> plans = planSeries(findSeries({top}), PipettingLimits::defaults(PlateFormat(8, 12)));
    Picklist picklist = planPicklist(plans, defaultSettings());
    QVERIFY(picklist.findings.isEmpty());
    QCOMPARE(picklist.transfers.size(), 2); // the stock's, then the vehicle's
    if (spoilt == "vehicle")
        picklist.transfers.removeLast();
    else if (spoilt == "fill")
        picklist.fills.clear();
    else if (spoilt == "destination")
        picklist.transfers.first().destinationWell = QStringLiteral("B1");
    else if (spoilt == "overloaded")
        picklist.sources.first().loadUl = 60;
    else if (spoilt == "underloaded")
        picklist.sources.first().loadUl = 20;
    else if (spoilt == "sample")
        picklist.transfers.first().droplets *= 10;
    QStringList said;
    for (const PicklistFault &found : firePicklist(picklist, plans, defaultSettings()))
        said.append(found.well + QStringLiteral(": ") + found.text);
    QVERIFY2(said.contains(fault), qPrintable(said.join('\n')));
}

void PicklistTest::refusals_data()
{
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<QString>("destinationType");
    QTest::addColumn<int>("sourcePlates");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("unknown source type") << "384PP_DMSO" << "" << 10
                                         << "The labware type 384PP_DMSO of the droplet source plates is not in the "
                                            "catalogue: did you mean 384PP_AQ_SP, 384PP_AQ_BP";
    QTest::newRow("a pipette's rack as a source") << "corning_96_wellplate_360ul_flat" << "" << 10
                                                  << "corning_96_wellplate_360ul_flat is a type of plate, not the "
                                                     "droplet source plates: did you mean";
    QTest::newRow("destination of another shape") << "" << "384PP_Dest" << 10
                                                  << "The destination plate type 384PP_Dest has 384 wells (16 x 24), "
                                                     "not the plate's 96 wells (8 x 12).";
    QTest::newRow("more source wells than the plates hold")
            << "Labcyte_1536COC_LoBase" << "" << 0 << "The picklist needs more source wells than 0 source plates of "
                                                      "Labcyte_1536COC_LoBase have.";
}

void PicklistTest::refusals()
{
    QFETCH(QString, sourceType);
    QFETCH(QString, destinationType);
    QFETCH(int, sourcePlates);
    QFETCH(QString, refusal);
    PipettingLimits bench = PipettingLimits::defaults(PlateFormat(8, 12));
    bench.labware.sourceType = sourceType;
    bench.labware.destinationType = destinationType;
    PicklistSettings settings = picklistSettings(bench, PlateFormat(8, 12));
    settings.mostSourcePlates = sourcePlates;
    const Picklist picklist = picklistOf({wellOf(10, "DMSO", 100, 0.5)}, settings);
    QVERIFY2(picklist.refusal.startsWith(refusal), qPrintable(picklist.refusal));
}

// A set whose second file cannot be written leaves the first as it was,
// and no file of the new set behind.
void PicklistTest::filesAreWrittenAllOrNone()
{
    QDir folder(dir.filePath("set"));
    QVERIFY(folder.mkpath("."));
    QString failed;
    QString error;
    QVERIFY(writeFileSet({{folder.filePath("run.csv"), "old picklist"}, {folder.filePath("run-fill.csv"), "old fill"}},
                         &failed, &error));
    // a folder where the fill would go cannot be replaced by a file
    QVERIFY(QFile::remove(folder.filePath("run-fill.csv")));
    QVERIFY(folder.mkdir("run-fill.csv"));
    QVERIFY(!writeFileSet({{folder.filePath("run.csv"), "new picklist"}, {folder.filePath("run-fill.csv"), "new fill"}},
                          &failed, &error));
    QCOMPARE(failed, folder.filePath("run-fill.csv"));
    QFile picklist(folder.filePath("run.csv"));
    QVERIFY(picklist.open(QFile::ReadOnly));
    QCOMPARE(picklist.readAll(), QByteArray("old picklist"));
    QCOMPARE(folder.entryList(QDir::Files), QStringList{"run.csv"});
}

// tessaro-cli under a limit of one block (512 bytes) a file: the achieved
// file of a plate with a vehicle fits, its sources do not, so nothing of it
// is written and the earlier set stays.
void PicklistTest::commandLineKeepsTheEarlierSet()
{
    const QString cli = QCoreApplication::applicationDirPath() + "/../tessaro-cli";
    const QString target = dir.filePath("limited/run.csv");
    QVERIFY(QDir(dir.path()).mkpath("limited"));
    QProcess first;
    first.start(cli, {"export", "picklist", QFINDTESTDATA("data/worked-example.xml"), "-o", target});
    QVERIFY(first.waitForFinished(-1));
    QCOMPARE(first.exitCode(), 0);
    QMap<QString, QByteArray> earlier;
    for (const QString &name : QDir(dir.filePath("limited")).entryList(QDir::Files)) {
        QFile file(dir.filePath("limited/" + name));
        QVERIFY(file.open(QFile::ReadOnly));
        earlier.insert(name, file.readAll());
    }
    QCOMPARE(earlier.keys(), QStringList({"run-achieved.csv", "run-fill.csv", "run-sources.csv", "run.csv"}));

    QProcess limited;
    limited.start("/bin/sh", {"-c", "ulimit -f 1 && exec \"$@\"", "sh", cli, "export", "picklist",
                              QFINDTESTDATA("data/vehicle.xml"), "-o", target});
    QVERIFY(limited.waitForFinished(-1));
    QCOMPARE(limited.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(limited.readAllStandardError()),
             QStringLiteral("Cannot write file %1:\nFile too large.\nNo file of the picklist was written.\n")
                     .arg(dir.filePath("limited/run-sources.csv")));
    QMap<QString, QByteArray> after;
    for (const QString &name : QDir(dir.filePath("limited")).entryList(QDir::Files)) {
        QFile file(dir.filePath("limited/" + name));
        QVERIFY(file.open(QFile::ReadOnly));
        after.insert(name, file.readAll());
    }
    QCOMPARE(after, earlier);
}

QTEST_GUILESS_MAIN(PicklistTest)
#include "tst_picklist.moc"
