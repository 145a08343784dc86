/*
 * Compound lists are built as CSV text, read into compounds and handed with options to
 * makeDesignedFiles, which returns the plates as file bytes. The checks read those bytes back into
 * rows, so they judge what a saved plate holds and not what the designer had in memory. Rows then
 * go two ways: brokenRules looks at where the wells lie, and executionFailure plans them, prints
 * the transfer list, reads it back and executes it. The command line tests instead run tessaro-cli
 * as a process of its own and look at its exit code, its output and the files it leaves.
 */
#include "outputreader.h"

#include "core/design/compoundlist.h"
#include "core/design/designedplates.h"
#include "core/design/designfile.h"
#include "core/file/experimentfile.h"
#include "core/file/platetablewrites.h"
#include "core/outputs/exports.h"
#include "core/plan/benchplaces.h"
#include "core/plan/execution.h"
#include "core/plan/pipettingchecks.h"
#include "core/plan/seriesplan.h"
#include "core/plate/converter.h"
#include "core/plate/model.h"
#include "core/plate/wellnames.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Plates designed from compound lists: the list read, every placement rule
// checked on random designs whose plates are then planned and executed as
// their transfer lists and procedures print them, the seed's promise, a
// hand-worked plate, and the command line's design with its refusals.
class DesignTest : public QObject
{
    Q_OBJECT

private slots:
    void readsList_data();
    void readsList();
    void refusesList_data();
    void refusesList();
    void handWorkedPlate();
    void randomDesignsKeepEveryRule();
    void sameSeedSameBytes();
    void fileKeepsTheDesign();
    void designThroughOpenAndSave();
    void commandLineDesign();
    void commandLineRefuses_data();
    void commandLineRefuses();
};

namespace {

// Lines appended to this must keep its column order. Molar_mass, Vehicle and Vehicle_in_stock may
// be left empty, as several rows below do.
const QByteArray header = "Compound,Stock,Stock_units,Molar_mass,Vehicle,Vehicle_in_stock,Top,Top_units,Factor,Points\n";

// A list of compounds named C1, C2, ..., 10 mM in DMSO, 8 points 1:3 from 10 uM.
QByteArray screenList(int count, int points = 8)
{
    QByteArray list = header;
    for (int k = 1; k <= count; ++k)
        list += QStringLiteral("C%1,10,mM,300,DMSO,100,10,uM,3,%2\n").arg(k).arg(points).toUtf8();
    return list;
}

// A list that can't be read gives only a warning here, and the caller goes on with whatever was
// read. The warning in the test's output is then the first clue to a later failure.
QList<Compound> compoundsOf(const QByteArray &list)
{
    QList<Compound> compounds;
    QString error;
    if (!readCompoundList(list, &compounds, &error))
        qWarning().noquote() << error;
    return compounds;
}

// A plate's rows as a file holds them, read back as Open reads it.
QList<SeriesRow> rowsOfFile(const QByteArray &bytes)
{
    // The owner is declared before the model so that it is destroyed after it; the table is made
    // with the same owner.
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    ExperimentContent content;
    QString error;
    // A file that can't be read gives no rows. With no controls asked for, brokenRules finds
    // nothing wrong with an empty plate; in the random designs it is the final count of compounds
    // that would show the loss.
    if (!readExperiment(bytes, experimentKeys(model.columnKeys()), &content, &error)) {
        qWarning().noquote() << error;
        return {};
    }
    // The table takes the file's format before the records are written, because their wells belong
    // to a plate of that size.
    table->resetPlate(content.format);
    writeRecords(content, table);
    return seriesRows(table);
}

// What is wrong with a designed plate by the rules every plate keeps, an
// empty list when nothing is. Counts are compared with the even share of
// the usable rows and columns: each must hold its floor or its ceiling.
QStringList brokenRules(const QList<SeriesRow> &rows, const DesignOptions &options)
{
    QStringList broken;
    const PlateFormat &format = options.format;
    const int e = options.avoidEdge;
    // A ring takes a line from both sides: a 96-well plate of 8 x 12 with one ring avoided leaves
    // 6 x 10.
    const int usableRows = format.rows() - 2 * e;
    const int usableColumns = format.columns() - 2 * e;
    // Checks that the usable lines, rows or columns, share total as evenly as whole wells allow.
    // For 16 controls on 14 rows the floor is 1 and the ceiling (16 + 13) / 14 = 2; on 22 columns
    // they are 0 and 1. The number of lines must be above 0, as it is divided by.
    const auto even = [](const QHash<int, int> &counts, int total, int lines, int first) {
        for (int line = first; line < first + lines; ++line) {
            // A line without wells is not in the hash and counts as 0, which is a fault as soon as
            // the floor is 1.
            const int count = counts.value(line);
            if (count < total / lines || count > (total + lines - 1) / lines)
                return false;
        }
        return true;
    };
    QHash<QString, QList<QPair<int, int>>> cellsOf; // by series, the wells of each
    // Filled in step with cellsOf, so that index k means the same well in both lists.
    QHash<QString, QList<double>> levelsOf;
    QHash<int, int> controlRows, controlColumns;
    int controls = 0;
    for (const SeriesRow &row : rows) {
        if (!row.holdsSeries())
            continue;
        int r = 0;
        int c = 0;
        parseWellName(row.well, &r, &c);
        // Rows and columns count from 0, so with one ring avoided row 0 and the last row are out,
        // and the columns likewise.
        if (r < e || c < e || r >= format.rows() - e || c >= format.columns() - e)
            broken.append(QStringLiteral("%1 is in an avoided ring").arg(row.well));
        // A control carries a compound's name too, so it has to be taken out here; otherwise it
        // would count as a well of that compound's series and upset its spread.
        if (row.isControl()) {
            ++controls;
            ++controlRows[r];
            ++controlColumns[c];
            continue;
        }
        cellsOf[row.dilutionName].append({r, c});
        levelsOf[row.dilutionName].append(row.concentration.toDouble());
    }
    if (controls != options.controls)
        broken.append(QStringLiteral("%1 controls, not %2").arg(controls).arg(options.controls));
    if (!even(controlRows, controls, usableRows, e) || !even(controlColumns, controls, usableColumns, e))
        broken.append(QStringLiteral("the controls are not spread evenly"));
    // The rules below belong to random placement. Blocks put replicates side by side in a row on
    // purpose, so they would fail them.
    if (options.placement != Placement::Random)
        return broken;
    for (auto it = cellsOf.cbegin(); it != cellsOf.cend(); ++it) {
        const QList<QPair<int, int>> &cells = it.value();
        QHash<int, int> perRow, perColumn;
        // Replicates are found by their concentration as an exact double, which works because
        // equal levels read from equal text give equal numbers.
        QHash<double, QSet<int>> rowsOfLevel, columnsOfLevel;
        for (int k = 0; k < cells.size(); ++k) {
            ++perRow[cells.at(k).first];
            ++perColumn[cells.at(k).second];
            const double level = levelsOf.value(it.key()).at(k);
            // Sharing a row can be ruled out only when there are at least as many usable rows as
            // replicates. Four replicates in the 4 rows left inside two rings of a 96-well plate
            // can still be kept apart; a fifth could not. Columns follow the same reasoning.
            if (options.replicates <= usableRows && rowsOfLevel[level].contains(cells.at(k).first))
                broken.append(QStringLiteral("%1: replicates of %2 share a row").arg(it.key()).arg(level));
            if (options.replicates <= usableColumns && columnsOfLevel[level].contains(cells.at(k).second))
                broken.append(QStringLiteral("%1: replicates of %2 share a column").arg(it.key()).arg(level));
            rowsOfLevel[level].insert(cells.at(k).first);
            columnsOfLevel[level].insert(cells.at(k).second);
        }
        if (!even(perRow, cells.size(), usableRows, e) || !even(perColumn, cells.size(), usableColumns, e))
            broken.append(QStringLiteral("%1 is not spread evenly").arg(it.key()));
    }
    return broken;
}

// What the wells of the plans' series must end with, worked out from their rows alone.
QHash<Place, WellTarget> targetsOf(const QList<SeriesPlan> &plans)
{
    // Stocks are told apart by the plan's index, so the transfer list being executed must come
    // from the same plans in the same order; executionFailure uses one list for both.
    QHash<Place, WellTarget> targets;
    for (int s = 0; s < plans.size(); ++s) {
        for (const SeriesRow &row : plans.at(s).series.rows) {
            // The part of the final well that is stock: the wanted concentration, turned into the
            // stock's unit, over the stock's own. For 10 uM from a 10 mM stock that is 0.01 / 10 =
            // 0.001. The molar mass matters only when one unit is a mass per volume and the other
            // molar.
            const double share = Converter::convert(row.concentration.toDouble(), row.concentrationUnit, row.stockUnit,
                                                    row.molarMass)
                                 / row.stockConcentration;
            const bool vehicle = !row.vehicle.isEmpty();
            // Vehicle figures are percentages in the rows and fractions in the target. Without a
            // named vehicle both are 0, whatever the row's numbers say.
            targets.insert(BenchPlaces::well(row.well),
                           {BenchPlaces::stock(s), share, Converter::toMicrolitres(row.wellVolume, row.volumeUnit),
                            vehicle ? row.vehicleInWells / 100 : 0, vehicle ? row.vehicleInStock / 100 : 0});
        }
    }
    return targets;
}

// Why an accepted plate's serial transfer list does not execute as printed, or an empty text.
QString executionFailure(const QList<SeriesRow> &rows, const PlateFormat &format)
{
    const PipettingLimits limits = PipettingLimits::defaults(format);
    const QList<SeriesPlan> plans = planSeries(findSeries(rows), limits);
    // Both checks come before any execution: a plate the program would refuse to pipette must not
    // have been written as a design at all, so this counts as a failure of its own.
    if (!planRefusals(plans).isEmpty() || !checkPlans(plans, limits).isEmpty())
        return QStringLiteral("a designed plate was written that cannot be pipetted");
    LiquidOperations operations;
    QString error;
    // The operations come from the printed CSV text and not from the plans, so the figures as
    // printed are what gets executed, and a list that can't be read back fails too.
    if (!OutputReader::readTransferList(transferListCsv(transfers(plans, TransferMethod::Serial)), format,
                                        &operations, &error))
        return error;
    const QVector<ExecutionFault> faults = executeOperations(operations, targetsOf(plans), limits);
    // Only the first fault is told, as one is enough to fail the plate.
    return faults.isEmpty() ? QString() : faults.first().text;
}

// Found relative to the test's own folder, so the tests depend on the build putting the program
// one folder above them.
QString program()
{
    return QCoreApplication::applicationDirPath() + "/../tessaro-cli";
}

} // namespace

void DesignTest::readsList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("molarMass");
    QTest::addColumn<QString>("vehicle");

    QTest::newRow("every column") << screenList(1) << "C1" << 10.0 << 300.0 << "DMSO";
    // With semicolons between the fields a comma can be the decimal sign: "2,5" is a factor of 2.5
    // and "0,5" a top of 0.5. The missing Molar_mass column is no error and reads as 0.
    QTest::newRow("columns in another order and case, no molar mass")
            << QByteArray("points;FACTOR;top_units;Top;vehicle_in_stock;Vehicle;Stock_Units;stock;compound\n"
                          "4;2,5;uM;0,5;;;mM;1;Aspirin\n")
            << "Aspirin" << 0.5 << 0.0 << "";
    QByteArray utf16("\xFF\xFE");
    const QString tabbed = QStringLiteral("Compound\tStock\tStock_units\tVehicle\tVehicle_in_stock\tTop\tTop_units\t"
                                          "Factor\tPoints\r\nβ-Lactam\t2\tmM\tDMSO\t100\t20\tuM\t2\t6\r\n");
    // UTF-16 text holds zero bytes, at which a plain C string would end, so it is appended with
    // its length. size() counts 16-bit units, hence times 2 for bytes. The units are in the
    // machine's own byte order, which has to be little-endian to match the mark FF FE in front.
    utf16.append(reinterpret_cast<const char *>(tabbed.utf16()), tabbed.size() * 2);
    QTest::newRow("UTF-16 with tabs") << utf16 << QStringLiteral("β-Lactam") << 20.0 << 0.0 << "DMSO";
}

void DesignTest::readsList()
{
    QFETCH(QByteArray, list);
    QList<Compound> compounds;
    QString error;
    QVERIFY2(readCompoundList(list, &compounds, &error), qPrintable(error));
    // The count is checked before first() is used, since first() must not be called on an empty
    // list.
    QCOMPARE(compounds.size(), 1);
    // QTEST fetches the expected value from the column named in its second argument and compares
    // it with the first.
    QTEST(compounds.first().name, "name");
    QTEST(compounds.first().top, "top");
    QTEST(compounds.first().molarMass, "molarMass");
    QTEST(compounds.first().vehicle, "vehicle");
}

void DesignTest::refusesList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("said");

    // Both missing columns are named in one message, so a user can mend the list in one go.
    // Molar_mass is missing as well but not named, because it may be left out.
    QTest::newRow("missing columns, named")
            << QByteArray("Compound,Stock,Stock_units,Vehicle,Vehicle_in_stock,Top_units,Points\nA,1,mM,,,uM,3\n")
            << "The compound list has no column Top, no column Factor";
    QTest::newRow("a bad row, by its line")
            << header + "A,10,mM,,,,10,uM,3,8\nB,10,mM,,,,10,uM,1,8\n"
            << "The compound list has bad lines:\nline 3: Factor is not a number above 1: '1'";
    QTest::newRow("an unknown unit") << header + "A,10,mM,,,,10,uL,3,8\n"
                                     << "line 2: Top_units is no concentration unit the program knows: 'uL'";
    QTest::newRow("a duplicate compound, whatever its case")
            << header + "Aspirin,10,mM,,,,10,uM,3,8\naspirin,10,mM,,,,10,uM,3,8\n"
            << "line 3: the compound aspirin is given again (first on line 2)";
    QTest::newRow("no compound") << header << "The compound list names no compound";
}

void DesignTest::refusesList()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, said);
    QList<Compound> compounds;
    QString error;
    QVERIFY(!readCompoundList(list, &compounds, &error));
    // The text only has to occur in the message, as some rows give just a part of it.
    QVERIFY2(error.contains(said), qPrintable(error));
}

void DesignTest::handWorkedPlate()
{
    // Two compounds of 3 points 1:10 in duplicate and 2 controls, in blocks
    // inside one ring of a 96-well plate: the controls on a diagonal of the
    // usable wells, then each series row by row in the free wells, lowest
    // first, replicates side by side.
    const QByteArray list = header + "A,10,mM,,DMSO,100,100,uM,10,3\nB,1,mM,,DMSO,100,1,uM,10,3\n";
    // Format and placement are left at their defaults, which the expected wells below rely on.
    DesignOptions options;
    options.replicates = 2;
    options.controls = 2;
    options.avoidEdge = 1;
    DesignedFiles files;
    QString error;
    QVERIFY2(makeDesignedFiles(compoundsOf(list), options, &files, &error), qPrintable(error));
    QCOMPARE(files.plates.size(), 1);
    QStringList wells;
    // Wells without a series are skipped, so the comparison shows the filled wells alone, in the
    // order the table gives them.
    for (const SeriesRow &row : rowsOfFile(files.plates.first())) {
        if (row.holdsSeries())
            wells.append(QStringLiteral("%1 %2 %3%4")
                                 .arg(exportWellName(row.well), row.dilutionName)
                                 .arg(row.concentration.toDouble())
                                 .arg(row.isControl() ? QStringLiteral(" control") : QString()));
    }
    // The usable wells run from B2 to G11. The controls take B2 and C3; A's six wells fill B3 to
    // B8, B's first three B9 to B11, and the rest go on at C2, step over C3 and end at C5. The
    // levels fall by tens from the top: 100, 10 and 1 for A, and 1, 0.1 and 0.01 for B.
    const QStringList expected = {"B2 A 0 control", "B3 A 1",   "B4 A 1",   "B5 A 10",  "B6 A 10", "B7 A 100",
                                  "B8 A 100",       "B9 B 0.01", "B10 B 0.01", "B11 B 0.1", "C2 B 0.1",
                                  "C3 A 0 control", "C4 B 1",   "C5 B 1"};
    QCOMPARE(wells, expected);
}

void DesignTest::randomDesignsKeepEveryRule()
{
    // A fixed seed draws the same 60 designs on each run, so a failure can be repeated. The order
    // of the draws below is part of that: adding, removing or moving one changes the designs after
    // it.
    QRandomGenerator random(20261218);
    int plates = 0;
    int designs = 0;
    for (int k = 0; k < 60; ++k) {
        DesignOptions options;
        options.format = PlateFormat::ofWellCount(QList<int>{96, 384, 1536}.at(random.bounded(3)));
        // The usual volume of the format or half of it, as the divisor is 1 or 2.
        options.wellVolume = DesignOptions::defaultWellVolume(options.format) / (1 + random.bounded(2));
        options.avoidEdge = random.bounded(3);
        options.replicates = 1 + random.bounded(4);
        options.controls = random.bounded(20);
        options.placement = random.bounded(4) == 0 ? Placement::Blocks : Placement::Random;
        options.seed = random.generate();
        // The limit grows with the plate, so that some designs need several plates: for 96 wells
        // it is 96 / 12 + 2 = 10, giving 1 to 10 compounds, and for 1536 wells 1 to 130.
        const int count = 1 + random.bounded(options.format.wellCount() / 12 + 2);
        const QList<Compound> compounds = compoundsOf(screenList(count, 1 + random.bounded(10)));
        if (random.bounded(3) == 0)
            options.reference = QStringLiteral("C1");
        DesignedFiles files;
        QString error;
        // Some of the draws can't be laid out. Ten points in 4 replicates need 40 wells, for
        // instance, while a 96-well plate inside two rings has 4 x 8 = 32.
        if (!makeDesignedFiles(compounds, options, &files, &error)) {
            // A series too long for the plate, or one whose diluent overflows
            // the tube; nothing else is refused.
            QVERIFY2(error.contains(QStringLiteral("more than a plate")) || error.contains(QStringLiteral("tube capacity")),
                     qPrintable(error));
            continue;
        }
        ++designs;
        QHash<QString, int> plateOf;
        for (int p = 0; p < files.plates.size(); ++p) {
            const QList<SeriesRow> rows = rowsOfFile(files.plates.at(p));
            const QString design = QStringLiteral("design %1 (seed %2), plate %3").arg(k).arg(options.seed).arg(p + 1);
            const QStringList broken = brokenRules(rows, options);
            QVERIFY2(broken.isEmpty(), qPrintable(design + ": " + broken.join(QStringLiteral("; "))));
            // The compounds on this plate by their series wells; a name found only on a control
            // does not count as the compound being there.
            QSet<QString> named;
            for (const SeriesRow &row : rows) {
                if (row.holdsSeries() && !row.isControl())
                    named.insert(row.dilutionName);
            }
            for (const QString &name : named) {
                // The plates are gone through in order and plateOf remembers where a compound was
                // seen. Meeting it again on a later plate means its wells were split, which only
                // the reference is allowed, since it is repeated on the plates.
                QVERIFY2(name == options.reference || !plateOf.contains(name),
                         qPrintable(design + ": " + name + " is split across plates"));
                plateOf.insert(name, p);
            }
            QVERIFY2(options.reference.isEmpty() || named.contains(options.reference),
                     qPrintable(design + ": no reference compound"));
            const QString failure = executionFailure(rows, options.format);
            QVERIFY2(failure.isEmpty(), qPrintable(design + ": " + failure));
            ++plates;
        }
        // The names from screenList are all different, so an equal count means that no compound
        // was lost on the way to the plates.
        QCOMPARE(plateOf.size(), compounds.size());
    }
    qInfo("%d designs, %d plates", designs, plates);
    // Refused designs skip the checks, so without this floor the test could pass while hardly
    // checking a plate.
    QVERIFY(designs >= 40);
}

void DesignTest::sameSeedSameBytes()
{
    // The plan that was asked for: 12 compounds of 8 points 1:3 in triplicate
    // and 16 controls on a 384-well plate inside one ring, at random.
    DesignOptions options;
    options.format = PlateFormat::ofWellCount(384);
    // Choosing another format does not change the volume already in the options, so it is set to
    // suit the 384 wells here.
    options.wellVolume = DesignOptions::defaultWellVolume(options.format);
    options.replicates = 3;
    options.controls = 16;
    options.avoidEdge = 1;
    options.placement = Placement::Random;
    options.seed = 7;
    const QList<Compound> compounds = compoundsOf(screenList(12));
    DesignedFiles first;
    DesignedFiles again;
    DesignedFiles other;
    QString error;
    QVERIFY2(makeDesignedFiles(compounds, options, &first, &error), qPrintable(error));
    QVERIFY(makeDesignedFiles(compounds, options, &again, &error));
    options.seed = 8;
    QVERIFY(makeDesignedFiles(compounds, options, &other, &error));
    // 12 compounds of 8 points in triplicate are 288 wells, and 16 controls make 304. Inside one
    // ring there are 14 x 22 = 308, so one plate holds them with 4 to spare.
    QCOMPARE(first.plates.size(), 1);
    QCOMPARE(again.plates, first.plates);
    QCOMPARE(again.layouts, first.layouts);
    // Without this, a designer that ignored the seed would pass the comparisons above.
    QVERIFY(other.plates != first.plates);
    options.seed = 7;
    const QList<SeriesRow> rows = rowsOfFile(first.plates.first());
    QCOMPARE(brokenRules(rows, options), QStringList());
    QCOMPARE(executionFailure(rows, options.format), QString());
}

void DesignTest::fileKeepsTheDesign()
{
    // Every plate keeps the whole design: read back from the second plate's
    // file, it makes the same plates again, byte for byte.
    DesignOptions options;
    options.replicates = 2;
    options.controls = 4;
    options.reference = QStringLiteral("C2");
    options.avoidEdge = 1;
    options.placement = Placement::Random;
    options.seed = 4242;
    options.wellVolume = 50;
    QByteArray list = screenList(6);
    // A name with doubled quotes, a semicolon and a comma, on a line ending in CR LF, tests that
    // such text survives both the CSV and the file's attributes.
    list += "\"Odd \"\"name\"\"; with, commas\",1.5,mg/ml,451.25,,,0.1,mg/ml,2,5\r\n";
    DesignedFiles files;
    QString error;
    QVERIFY2(makeDesignedFiles(compoundsOf(list), options, &files, &error), qPrintable(error));
    // Inside one ring are 60 wells; 4 controls and the 16 wells of C2, repeated as the reference,
    // leave 40 on a plate. The other compounds need 5 x 16 + 10 = 90, and so three plates.
    QCOMPARE(files.plates.size(), 3);
    QObject owner;
    Model model(&owner);
    ExperimentContent content;
    QVERIFY2(readExperiment(files.plates.at(1), experimentKeys(model.columnKeys()), &content, &error),
             qPrintable(error));
    QList<Compound> compounds;
    DesignOptions kept;
    // The compounds and options come back from the design's attributes alone, with nothing taken
    // over from the options above.
    QVERIFY2(designOfAttributes(content.design, &compounds, &kept, &error), qPrintable(error));
    // All seven come back, although the second plate holds wells of only some of them.
    QCOMPARE(compounds.size(), 7);
    QCOMPARE(compounds.last().name, QStringLiteral("Odd \"name\"; with, commas"));
    DesignedFiles again;
    QVERIFY(makeDesignedFiles(compounds, kept, &again, &error));
    QCOMPARE(again.plates, files.plates);
}

void DesignTest::designThroughOpenAndSave()
{
    // A designed plate read as Open reads it and written as Save writes it
    // is the same file byte for byte: its Design element with the list's
    // quotes, commas and line ends, before the wells.
    DesignOptions options;
    options.controls = 2;
    options.reference = QStringLiteral("C1");
    options.seed = 11;
    QByteArray list = screenList(2, 4);
    list += "\"Odd \"\"name\"\"; with, commas\",1.5,mg/ml,451.25,,,0.1,mg/ml,2,5\r\n";
    DesignedFiles files;
    QString error;
    QVERIFY2(makeDesignedFiles(compoundsOf(list), options, &files, &error), qPrintable(error));
    const QByteArray original = files.plates.first();
    // Makes sure there is a design to lose; the comparison at the end would prove little about a
    // file without one.
    QVERIFY(original.contains("<Design "));
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    // Reading and writing use the same keys, so a difference in the bytes can't come from a
    // different set of columns.
    const QStringList keys = experimentKeys(model.columnKeys());
    ExperimentContent content;
    QVERIFY2(readExperiment(original, keys, &content, &error), qPrintable(error));
    QCOMPARE(content.design.first().first, QStringLiteral("Plate"));
    table->resetPlate(content.format);
    replacePlate(content, table);
    // The limits and the design are passed beside the table, straight from what was read; leaving
    // either out of a save would change the file.
    QCOMPARE(experimentBytes(table, keys, content.limits, content.design), original);
}

void DesignTest::commandLineDesign()
{
    QTemporaryDir dir;
    const QString list = dir.filePath("list.csv");
    QFile file(list);
    QVERIFY(file.open(QFile::WriteOnly) && file.write(screenList(20)) > 0);
    // Closing writes out what is buffered, so that the program started next finds the whole list
    // on disk.
    file.close();
    // Runs the program with the same design each time, so that two runs differ only in the target
    // file and the extra options. It waits without a time limit and returns the exit code and the
    // standard output.
    const auto run = [&](const QString &target, const QStringList &extra) {
        QProcess cli;
        cli.start(program(), QStringList{"design", list, "-o", dir.filePath(target), "--plate", "384",
                                         "--replicates", "3", "--controls", "16", "--avoid-edge", "1",
                                         "--placement", "random"} + extra);
        cli.waitForFinished(-1);
        return qMakePair(cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()));
    };
    // No seed: one is drawn and shown; the same seed again gives the same bytes.
    const auto drawn = run("a.tessaro", {});
    QCOMPARE(drawn.first, 0);
    // Takes the first line of the output and what follows its first space: "Seed 123" gives "123".
    // The check after it makes sure the line really begins with "Seed ".
    const QString seed = drawn.second.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), 1);
    QVERIFY2(drawn.second.startsWith("Seed ") && !seed.isEmpty(), qPrintable(drawn.second));
    QCOMPARE(run("b.tessaro", {"--seed", seed}).first, 0);
    // 20 compounds of 24 wells: 12 fit beside 16 controls, 8 go to a second plate.
    for (const QString &name : {"a.tessaro", "a.csv", "a-2.tessaro", "a-2.csv"}) {
        QFile a(dir.filePath(name));
        // Only the first letter changes, so a-2.csv is compared with b-2.csv; plates and layouts
        // from the drawn seed and from the given one must match.
        QFile b(dir.filePath(QString(name).replace(0, 1, QLatin1Char('b'))));
        QVERIFY2(a.open(QFile::ReadOnly) && b.open(QFile::ReadOnly), qPrintable(name));
        QCOMPARE(b.readAll(), a.readAll());
    }
    // A thirteenth compound on the first plate would make 328 wells where 308 are usable, so a
    // second plate is needed, but the 8 left over fit there and a third would be wrong.
    QVERIFY(!QFile::exists(dir.filePath("a-3.tessaro")));
}

void DesignTest::commandLineRefuses_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");
    // The name of the output file; it differs only in the last row, where it clashes with the
    // list.
    QTest::addColumn<QString>("plate");

    QTest::newRow("missing column") << QByteArray("Compound,Stock\nA,1\n") << QStringList()
                                    << "has no column Stock_units" << "plate.tessaro";
    QTest::newRow("bad row") << header + "A,x,mM,,,,10,uM,3,8\n" << QStringList() << "line 2: Stock is not" << "plate.tessaro";
    QTest::newRow("duplicate") << header + "A,1,mM,,,,1,uM,3,8\nA,1,mM,,,,1,uM,3,8\n" << QStringList()
                               << "the compound A is given again" << "plate.tessaro";
    // 40 points in duplicate are 80 wells. They would fit on the whole plate, but two rings leave
    // only 4 x 8 = 32, so the message has to mention the rings to make sense.
    QTest::newRow("no room after the rings")
            << screenList(1, 40) << QStringList{"--avoid-edge", "2", "--replicates", "2"}
            << "C1 needs 80 wells, more than a plate of 96 wells (8 x 12) holds with 2 rings left empty" << "plate.tessaro";
    QTest::newRow("reference not in the list") << screenList(2) << QStringList{"--reference", "C9"}
                                               << "The reference compound C9 is not in the list" << "plate.tessaro";
    QTest::newRow("a series that cannot be pipetted")
            << header + "Weak,1,mM,,DMSO,100,100,uM,3,4\n" << QStringList() << "The design cannot be pipetted" << "plate.tessaro";
    QTest::newRow("bad placement") << screenList(1) << QStringList{"--placement", "diagonal"}
                                   << "--placement takes blocks or random" << "plate.tessaro";
    // the first plate's layout would be written over the list
    QTest::newRow("plates named after the list")
            << screenList(1) << QStringList() << "list.csv is the compound list the plates are designed from"
            << "list.tessaro";
}

void DesignTest::commandLineRefuses()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    QFile file(dir.filePath("list.csv"));
    QVERIFY(file.open(QFile::WriteOnly) && file.write(list) > 0);
    file.close();
    QProcess cli;
    QFETCH(QString, plate);
    cli.start(program(), QStringList{"design", file.fileName(), "-o", dir.filePath(plate)} + options);
    QVERIFY(cli.waitForFinished(-1));
    // The refusals in the table share exit code 2, whether the list, an option or the design
    // itself is at fault.
    QCOMPARE(cli.exitCode(), 2);
    QFETCH(QString, said);
    const QString told = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(told.contains(said), qPrintable(told));
    // A refusal must leave nothing half done: the list is still the only file in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.csv"});
    QVERIFY(file.open(QFile::ReadOnly));
    // The file's name alone would not show that the list had been overwritten, so its bytes are
    // compared too; this counts most in the row where a layout would take the name list.csv.
    QCOMPARE(file.readAll(), list);
}

// This main creates a QCoreApplication and needs no display; program() depends on that object for
// the folder of the test.
QTEST_GUILESS_MAIN(DesignTest)
#include "tst_design.moc"
