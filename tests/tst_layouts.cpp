// Plate layouts without a window: random plates written as a layout and
// read back save as the same bytes; the shapes and faults of layouts made
// elsewhere.

#include "core/file/csvreader.h"
#include "core/file/layoutimport.h"
#include "core/outputs/layout.h"
#include "core/plan/plateplan.h"
#include "core/plan/series.h"
#include "core/plate/model.h"
#include "core/plate/platetable.h"
#include "core/plate/wellnames.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Checks the writing and the reading of layout CSVs against each other, and the reading against
// layouts spelled out as bytes. One path fills a PlateTable, writes it with layoutCsv, reads the
// bytes back with readLayout into an ExperimentContent and compares that with what the table held.
// The other hands readLayout literal bytes and compares either the cells it yields, flattened to
// text by plateCells, or the exact wording of its refusal. Qt Test fills the rows from a slot
// ending in _data, then runs the slot of the same name once for each row; rows build their own
// objects and share no state.
class LayoutsTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutReadsBackAsTheSamePlate_data();
    void layoutReadsBackAsTheSamePlate();
    void layoutsFromElsewhere_data();
    void layoutsFromElsewhere();
    void refusals_data();
    void refusals();
    void hostileLayouts_data();
    void hostileLayouts();
    void separatorsAndEncodings_data();
    void separatorsAndEncodings();
    void formulaTextsAreGuarded_data();
    void formulaTextsAreGuarded();
};

namespace {

// A plate of random series, written cell by cell as the form and the
// table write them: numbers as doubles, a molar mass for each series, names
// with commas and quotes, and some wells with a text as a load leaves it.
// With vehicles, about half the series keep a vehicle at a share of their
// wells, and their last wells may be controls.
void fillRandomPlate(PlateTable *table, quint32 seed, bool vehicles = false)
{
    // The seed fixes all the draws, so a failing row gives the same plate when it is run again.
    // They come from one stream in the order of the statements: adding, removing or moving a draw
    // changes whatever is drawn after it.
    QRandomGenerator random(seed);
    const QStringList names = {"Lysozyme", "BSA, \"fresh\"", "Drug 7", "Inhibitor;2", "Ab\nline"};
    const QStringList concentrationUnits = {"ng/ul", "uM", "nM", "mg/ml"};
    const QStringList stockUnits = {"ng/ul", "mM", "uM", "mg/ml"};
    const int seriesCount = 1 + random.bounded(4);
    const int wells = table->rowCount();
    for (int s = 0; s < seriesCount; ++s) {
        // The length is at most what is left after the start, so a series never runs off the
        // plate: on 96 wells, first = 90 leaves 6, and the length is 1 to 6. The table must have
        // rows. Series are placed without regard to one another, so a later one may write over
        // wells of an earlier one.
        const int first = random.bounded(wells);
        const int length = 1 + random.bounded(qMin(12, wells - first));
        const double stock = 1 + random.bounded(10000.0);
        const QString unit = concentrationUnits.at(random.bounded(concentrationUnits.size()));
        const QString stockUnit = stockUnits.at(random.bounded(stockUnits.size()));
        const double molarMass = 100 + random.bounded(100000.0);
        for (int row = first; row < first + length; ++row) {
            auto put = [table, row](int column, const QVariant &value) {
                table->setData(table->index(row, column), value, Qt::EditRole);
            };
            // The molar mass goes onto the Well cell under its own role, so it cannot go through
            // put, which writes with Qt::EditRole.
            table->setData(table->index(row, PlateColumn::Well), molarMass, molarMassRole);
            // The sample's name is taken one place further on than the dilution's, so the two
            // differ within a series. There are at most four series: s = 3 takes names 3 and 4, so
            // the name with the line break is reached only as a Sample.
            put(PlateColumn::DilutionName, names.at(s % names.size()));
            put(PlateColumn::Sample, names.at((s + 1) % names.size()));
            put(PlateColumn::Buffer, QStringLiteral("PBS, pH 7"));
            put(PlateColumn::ConcUnits, unit);
            put(PlateColumn::VolumeUnits, QStringLiteral("ul"));
            put(PlateColumn::StockConcUnits, stockUnit);
            put(PlateColumn::StockConc, stock);
            // Some volumes are set as doubles and some as the text "50", so both kinds of value
            // pass through the saving and the layout on one plate.
            put(PlateColumn::WellVolume, random.bounded(2) ? QVariant(10 + random.bounded(300.0)) : QVariant("50"));
            // About one well in eight is set to zero; the others lie between 0 and a third of the
            // stock. Dividing by 3 mostly gives long fractions, a harder case for numbers written
            // as text than round values.
            put(PlateColumn::Concentration, random.bounded(8) == 0 ? 0.0 : random.bounded(stock) / 3);
        }
        // Without vehicles the condition is settled before random is asked, so nothing is drawn
        // here. Two plates of one seed, with and without vehicles, therefore get the same values
        // in this first pass over series 0 and may differ from there on.
        if (!vehicles || random.bounded(2) == 0)
            continue;
        const QStringList vehicleNames = {"DMSO", "Ethanol, 70%", "Water \"pure\""};
        const QString vehicle = vehicleNames.at(random.bounded(vehicleNames.size()));
        const QVariant inStock = random.bounded(2) ? QVariant(100.0) : QVariant(1 + random.bounded(99.0));
        const QVariant inWells = random.bounded(2) ? QVariant(0.5) : QVariant("1");
        // At most two controls, and fewer than the series has wells, so at least one well keeps
        // its drawn concentration. A series of one well gets bounded(1) = 0 controls; with first =
        // 10, length = 5 and controls = 2, rows 13 and 14 become controls.
        const int controls = random.bounded(qMin(3, length));
        for (int row = first; row < first + length; ++row) {
            auto put = [table, row](int column, const QVariant &value) {
                table->setData(table->index(row, column), value, Qt::EditRole);
            };
            put(PlateColumn::Vehicle, vehicle);
            put(PlateColumn::VehicleInStock, inStock);
            put(PlateColumn::VehicleInWells, inWells);
            if (row >= first + length - controls) {
                // This loop has to follow the one above: the zero replaces the concentration drawn
                // there.
                put(PlateColumn::Concentration, 0.0);
                put(PlateColumn::Role, controlRole);
            }
        }
    }
}

// Each record's cells up to the stock unit and its molar mass; then its
// vehicle, shares and role where it holds any.
QString plateCells(const ExperimentContent &content)
{
    QStringList cells;
    for (const WellRecord &record : content.records) {
        // The molar mass is kept outside the record's cells and is set in after the twelve that
        // stand before Vehicle. In "A1||||1||||||||500", A1 is cell 0, the concentration 1 is cell
        // 4, and 500 follows the empty cell 11.
        QString line = record.cells.mid(0, PlateColumn::Vehicle).join(QLatin1Char('|')) + QLatin1Char('|')
                + record.molarMass;
        const QStringList vehicle = record.cells.mid(PlateColumn::Vehicle);
        // The tail is added whole or not at all. One filled cell brings in its empty neighbours
        // too, so a well with a vehicle and no role ends in a bar, as in "DMSO|100|0.5|", while a
        // well with none of them ends at its molar mass.
        if (!vehicle.join(QString()).isEmpty())
            line += QLatin1Char('|') + vehicle.join(QLatin1Char('|'));
        cells.append(line);
    }
    return cells.join(QLatin1Char('\n'));
}

// The fields of a CSV's lines after its header, by the header's names.
QList<QHash<QString, QString>> csvTable(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    CsvReader reader(text);
    QList<CsvRecord> records;
    for (CsvRecord record; reader.next(&record);)
        records.append(record);
    QList<QHash<QString, QString>> lines;
    // The header is looked up only inside this loop, so bytes without a record give an empty list
    // and records.at(0) is not reached.
    for (int k = 1; k < records.size(); ++k) {
        QHash<QString, QString> line;
        // The header's length sets the count: value() gives an empty text where a line is short,
        // and fields past the header are left out. Of two header fields with one name, the later
        // would win.
        for (int field = 0; field < records.at(0).fields.size(); ++field)
            line.insert(records.at(0).fields.at(field), records.at(k).fields.value(field));
        lines.append(line);
    }
    return lines;
}

} // namespace

void LayoutsTest::layoutReadsBackAsTheSamePlate_data()
{
    QTest::addColumn<int>("wells");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("vehicles");
    for (int wells : {6, 96, 384, 1536}) {
        // Four sizes, five numbers and two kinds make 40 rows. Both kinds of one size and number
        // get the same seed.
        for (quint32 seed = 1; seed <= 5; ++seed) {
            QTest::addRow("%d wells, plate %u", wells, seed) << wells << seed << false;
            QTest::addRow("%d wells, plate %u with vehicles and controls", wells, seed) << wells << seed << true;
        }
    }
}

void LayoutsTest::layoutReadsBackAsTheSamePlate()
{
    QFETCH(int, wells);
    QFETCH(quint32, seed);
    QFETCH(bool, vehicles);
    // The owner is declared before the model because locals are destroyed in reverse order: the
    // model is gone before its parent deletes the children it still has. The other way round, the
    // parent would try to delete an object on the stack.
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    const PlateFormat format = PlateFormat::ofWellCount(wells);
    // Has to come before the filling, since fillRandomPlate takes its range of rows from
    // rowCount().
    table->resetPlate(format);
    // The factor is larger than the widest gap between plate sizes, so no two pairs of size and
    // number share a seed: plate 1 gives 7925 on 6 wells and 9455 on 1536.
    fillRandomPlate(table, seed * 7919 + wells, vehicles);
    // The other side of the comparison is made from the read content alone, so this side uses the
    // default limits of the format and not limits of its own.
    const QByteArray saved = experimentBytes(table, experimentKeys(model.columnKeys()), PipettingLimits::defaults(format));

    ExperimentContent content;
    QString error;
    // With nullptr no plate is given to readLayout, so the size compared below has to come out of
    // the layout itself.
    QVERIFY2(readLayout(layoutCsv(table), nullptr, &content, &error), qPrintable(error));
    QCOMPARE(content.format, format);
    QCOMPARE(layoutExperimentBytes(content), saved);
}

void LayoutsTest::layoutsFromElsewhere_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<int>("plateWells");
    QTest::addColumn<QString>("cells");
    // The lower-case "well" is matched as the column Well, and Plate and Extra leave no trace in
    // the cells. B2 fits the smallest plate, of 6 wells.
    QTest::newRow("columns in another order, others passed over; the smallest plate")
        << QByteArray("Plate,Concentration,Extra,well,Concentration_units\r\nP1,5,x,B2,uM\r\n") << 6
        << "B2||||5|uM|||||||";
    // Three spellings come out as one form, in which a column of two digits has an underscore and
    // one of a single digit has none: A01 becomes A1, b3 becomes B3, and C_10 stays.
    QTest::newRow("A01, a1 and A_10 spellings, LF lines, a byte order mark")
        << QByteArray("\xEF\xBB\xBFWell,Concentration,Molar_mass\nA01,1,500\nb3,2,\nC_10,3,\n") << 96
        << "A1||||1||||||||500\nB3||||2||||||||\nC_10||||3||||||||";
    QTest::newRow("quoted names with commas, quotes and a line break")
        << QByteArray("Well,Sample,Concentration\r\nA2,\"a, \"\"b\"\"\r\nc\",7\r\n") << 6
        << "A2||a, \"b\"\r\nc||7||||||||";
    // H12 is the last well of the 8 x 12 plate, so the size follows from this one line. The empty
    // line at the end is no fault.
    QTest::newRow("a row of no concentration stays a well with its names")
        << QByteArray("Well,Dilution_name,Concentration\r\nH12,Blank plate,\r\n\r\n") << 96
        << "H_12|Blank plate|||||||||||";
    // " Control " is trimmed and put in small letters. "sample" and "blank" leave the role empty,
    // so A3, with no vehicle either, shows no tail at all.
    QTest::newRow("a vehicle with its shares; a control in capitals; roles of other tools pass")
        << QByteArray("Well,Concentration,Role,Vehicle,Vehicle_in_stock,Vehicle_in_wells\r\n"
                      "A1,10,sample,DMSO,100,0.5\r\nA2,0, Control ,DMSO,100,0.5\r\nA3,0,blank,,,\r\n")
        << 6 << "A1||||10|||||||||DMSO|100|0.5|\nA2||||0|||||||||DMSO|100|0.5|control\nA3||||0||||||||";
    // Both grids meet in one record for each well, and wells empty in both, such as A2 and B1,
    // give no record. The wells come out row by row.
    QTest::newRow("grids: a name line, then the grid; a second block of names")
        << QByteArray("Concentration\r\n,1,2,3\r\nA,10,,30\r\nB,,20,\r\n\r\nSample\r\n,1,2,3\r\nA,x,,y\r\nB,,z,\r\n")
        << 6 << "A1||x||10||||||||\nA3||y||30||||||||\nB2||z||20||||||||";
    // The second grid starts with no empty line before it. A unit from the corner goes to the
    // wells that have a value in that grid, here A1 and B2.
    QTest::newRow("grids: the name and its unit in the corner, as the plate map writes it")
        << QByteArray("Concentration (uM),1,2\r\nA,1.5,\r\nB,,2\r\nWell_volume (ul),1,2\r\nA,100,\r\nB,,100\r\n")
        << 6 << "A1||||1.5|uM|||100|ul|||\nB2||||2|uM|||100|ul|||";
    // Column 13 is one past the 12 columns of a 96-well plate, so the next size is taken. The
    // OD600 values for A1 and A2 must not appear as wells.
    QTest::newRow("grids: 384 wells take a 384-well plate; blocks not known are passed over")
        << QByteArray("Reader,ID 42\r\nOD600\r\n,1,2\r\nA,0.1,0.2\r\n\r\nConcentration\r\n"
                      ",1,2,3,4,5,6,7,8,9,10,11,12,13\r\nA,,,,,,,,,,,,,1\r\n")
        << 384 << "A_13||||1||||||||";
}

void LayoutsTest::layoutsFromElsewhere()
{
    QFETCH(QByteArray, layout);
    QFETCH(int, plateWells);
    QFETCH(QString, cells);
    ExperimentContent content;
    QString error;
    QVERIFY2(readLayout(layout, nullptr, &content, &error), qPrintable(error));
    QCOMPARE(plateCells(content), cells);
    QCOMPARE(content.format, PlateFormat::ofWellCount(plateWells));
}

void LayoutsTest::refusals_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("error");
    QTest::newRow("no Concentration column")
        << QByteArray("Well,Sample\r\nA1,x\r\n")
        << "The layout has no column Concentration: a layout names each well in the column Well and its "
           "concentration in the column Concentration";
    QTest::newRow("neither needed column")
        << QByteArray("Position,Sample,Conc\r\nA1,x,1\r\n")
        << "The layout has no column Well and no column Concentration: a layout names each well in the column "
           "Well and its concentration in the column Concentration";
    QTest::newRow("bad lines, each with its number")
        << QByteArray("Well,Concentration,Molar_mass\r\nA1,1,\r\nZZ9,2,\r\n,3,\r\nA01,4,\r\nA2,1;5,\r\nA3,1,-5\r\n")
        << "The layout has bad lines:\n"
           "line 3: 'ZZ9' is no well name\n"
           "line 4: no well is named\n"
           "line 5: the well A1 is given again (first on line 2)\n"
           "line 6: Concentration is not a number: '1;5'\n"
           "line 7: Molar_mass is not a positive number: '-5'";
    QTest::newRow("a vehicle's share that is no number")
        << QByteArray("Well,Concentration,Vehicle,Vehicle_in_wells\r\nA1,1,DMSO,half\r\n")
        << "The layout has bad lines:\nline 2: Vehicle_in_wells is not a number: 'half'";
    // P is the 16th row and the plate has 8. A plate handed in is kept as it is: the layout is
    // refused and no larger size is chosen for it.
    QTest::newRow("a well off the 96-well plate the window holds")
        << QByteArray("Well,Concentration\r\nA1,1\r\nP24,2\r\n")
        << "The layout does not fit a plate of 96 wells (8 x 12): line 3 names the well P24";
    // The value stands in the 14th field of its line, which is column 13 because the first field
    // holds the row's letter.
    QTest::newRow("a grid larger than the plate")
        << QByteArray("Concentration\r\n,1,2,3,4,5,6,7,8,9,10,11,12,13\r\nA,,,,,,,,,,,,,1\r\n")
        << "The layout does not fit a plate of 96 wells (8 x 12): line 3 names the well A13";
    QTest::newRow("grids without concentrations")
        << QByteArray("Sample\r\n,1\r\nA,x\r\n")
        << "The layout has no grid named Concentration: a plate-shaped layout gives the wells' concentrations "
           "in a grid under a line that names it";
    // Numbered out of order, the line is no grid's top: read as a table,
    // the layout names no well.
    QTest::newRow("a grid's columns out of order")
        << QByteArray("Concentration\r\n,2,1\r\nA,5,6\r\n")
        << "The layout has no column Well: a layout names each well in the column Well and its concentration in "
           "the column Concentration";
    // Names of columns are compared without regard to case, so "Well" and "well" are one column
    // named twice. The field numbers count from 1.
    QTest::newRow("two columns of the well")
        << QByteArray("Well,Concentration,well\r\nA1,1,B2\r\n")
        << "The layout has bad lines:\nline 1: the column Well is named twice, as fields 1 and 3";
    QTest::newRow("a character no file can keep")
        << QByteArray("Well,Sample,Concentration\r\nA1,a\x01,1\r\n")
        << "The layout has bad lines:\nline 2: Sample holds U+0001, which a plate cannot keep";
}

void LayoutsTest::refusals()
{
    QFETCH(QByteArray, layout);
    QFETCH(QString, error);
    ExperimentContent content;
    QString said;
    // A default PlateFormat is the 96-well plate that the expected messages name, so a change of
    // that default would break these rows.
    const PlateFormat plate;
    QVERIFY(!readLayout(layout, &plate, &content, &said));
    QCOMPARE(said, error);
}

void LayoutsTest::hostileLayouts_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<int>("plateWells"); // the plate the window holds, or 0 for the smallest that fits
    QTest::addColumn<QString>("refusal"); // empty where the layout is taken
    QTest::addColumn<QString>("cells");   // what a taken layout puts into the plate
    const QByteArray header = "Well,Sample,Concentration\r\n";
    // The length is passed because a QByteArray made from a plain C string ends at the first NUL,
    // which would cut the field short before readLayout saw it.
    QTest::newRow("a NUL byte in a field")
        << header + QByteArray("A1,a\0b,1\r\nA2,x,2\r\nA3,y,3\r\n", 27) << 96
        << "The layout is no text: line 2 holds a NUL byte" << "";
    // In UTF-8, 0xe9 opens a character of three bytes, and the comma after it cannot continue one.
    QTest::newRow("Latin-1, not UTF-8")
        << header + "A1,caf\xE9,1\r\n" << 96
        << "The layout is not UTF-8 or UTF-16 text: line 2 holds the byte 0xe9, which is no character there; "
           "save the layout as UTF-8"
        << "";
    // The bytes ED A0 80 follow the pattern of a three-byte character but would give U+D800, half
    // of a surrogate pair, which UTF-8 does not allow. The message names the first byte of the
    // three.
    QTest::newRow("a surrogate written as UTF-8")
        << header + "A1,x,1\r\nA2,\xED\xA0\x80,2\r\n" << 96
        << "The layout is not UTF-8 or UTF-16 text: line 3 holds the byte 0xed, which is no character there; "
           "save the layout as UTF-8"
        << "";
    // The open quote takes in all that follows, the line of A2 included, so the message names the
    // line where it opens and not the end of the file.
    QTest::newRow("a quote that is never closed")
        << header + "A1,\"open,1\r\nA2,x,2\r\n" << 96
        << "The layout cannot be read on: line 2 opens a quoted field that no quote closes" << "";
    // The two commas before the 5000 make 5003 fields, over the limit of 4096.
    QTest::newRow("a line wider than any layout")
        << header + "A1,x,1" + QByteArray(5000, ',') + "\r\n" << 96
        << "The layout cannot be read on: line 2 has more than 4096 fields" << "";
    // The 48 commas and the one before 7 put the value into field 50, which is column 49 after the
    // row's letter. No plate is given here, so 1536 wells is the largest size tried.
    QTest::newRow("a grid's column 49 on a 1536-well plate")
        << "Concentration\r\n," + QByteArray("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,"
                                              "25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49")
               + "\r\nA" + QByteArray(48, ',') + ",7\r\nB,1\r\n"
        << 0 << "The layout does not fit a plate of 1536 wells (32 x 48): line 3 names the well A49" << "";
    // The largest plate has 32 rows, A to AF; AZ would be row 52.
    QTest::newRow("a grid's row past any plate")
        << QByteArray("Concentration\r\n,1,2\r\nA,1,2\r\nAZ,3,4\r\n") << 0
        << "The layout has bad lines:\nline 4: 'AZ' is no row of a plate" << "";
    QTest::newRow("a grid's value past its last column")
        << QByteArray("Concentration\r\n,1,2\r\nA,1,2,3\r\n") << 96
        << "The layout has bad lines:\nline 3: a value stands past the grid's last column, 2" << "";
    QTest::newRow("a grid's row given twice")
        << QByteArray("Concentration\r\n,1\r\nA,1\r\nB,2\r\na,3\r\n") << 96
        << "The layout has bad lines:\nline 5: the row A is given again (first on line 3)" << "";
    QTest::newRow("two grids of the concentration, in two units")
        << QByteArray("Concentration (ng/ul)\r\n,1\r\nA,7\r\n\r\nConcentration (uM)\r\n,1\r\nA,7\r\n") << 96
        << "The layout has bad lines:\nline 6: a second grid of Concentration (the first on line 2)" << "";
    // Each later grid is told against the first, which a later one never replaces.
    QTest::newRow("three grids of the concentration")
        << QByteArray("Concentration\r\n,1\r\nA,7\r\n\r\nConcentration\r\n,1\r\nA,7\r\n\r\nConcentration\r\n,1\r\nA,7\r\n")
        << 96
        << "The layout has bad lines:\nline 6: a second grid of Concentration (the first on line 2)\n"
           "line 10: a second grid of Concentration (the first on line 2)"
        << "";
    // A unit in brackets counts as a grid of Concentration_units on the same line as its values,
    // so a grid of that name after it is the second.
    QTest::newRow("a unit in brackets and a grid of the unit")
        << QByteArray("Concentration (uM)\r\n,1\r\nA,7\r\nConcentration_units\r\n,1\r\nA,nM\r\n") << 96
        << "The layout has bad lines:\nline 5: a second grid of Concentration_units (the first on line 2)" << "";
    QTest::newRow("a character no file can keep in a grid's unit")
        << QByteArray("Concentration (u\x03M),1\r\nA,7\r\n") << 96
        << "The layout has bad lines:\nline 2: Concentration_units holds U+0003, which a plate cannot keep" << "";
    QTest::newRow("two columns of the concentration")
        << QByteArray("Well,Concentration,Sample,concentration\r\nA1,1,x,2\r\n") << 96
        << "The layout has bad lines:\nline 1: the column Concentration is named twice, as fields 2 and 4" << "";
    QTest::newRow("a well in two spellings")
        << header + "A_10,x,1\r\nB1,y,2\r\na010,z,3\r\n" << 96
        << "The layout has bad lines:\nline 4: the well A10 is given again (first on line 2)" << "";
    // One character over the limit; a row further down takes a text of exactly the limit, so the
    // two hold the boundary from both sides.
    QTest::newRow("a Sample longer than a saved plate can open")
        << header + "A1," + QByteArray(maxAttributeLength + 1, 's') + ",1\r\n" << 96
        << "The layout has bad lines:\nline 2: Sample is longer than 2097152 characters, which a plate cannot keep"
        << "";
    // Each text is half the longest length, so no single field is at fault. The 16 wells, A1 to
    // A12 and B1 to B4, hold 16 x 1048576 characters, only 16 MiB as they stand; the refusal rests
    // on what saving adds. Escaped as &lt; each '<' takes four characters, which alone comes to 64
    // MiB.
    QTest::newRow("texts that together make a plate too large to save")
        << header + [] {
               QByteArray lines;
               for (int row = 0; row < 16; ++row)
                   lines += "AB"[row / 12] + QByteArray::number(row % 12 + 1) + ",\"" + QByteArray(maxAttributeLength / 2, '<')
                           + "\",1\r\n";
               return lines;
           }()
        << 96
        << "The layout would make a plate that cannot be saved: It would be larger than 64 MiB, the limit for "
           "experiment files"
        << "";
    QTest::newRow("a Sample of exactly the longest length is taken whole")
        << header + "A1,\"" + QByteArray(maxAttributeLength, 's') + "\",1\r\n" << 96 << ""
        << "A1||" + QString(maxAttributeLength, 's') + "||1||||||||";
    // Exactly one apostrophe goes, and only before a character that could start a formula: ''+y
    // keeps its second one, and 'plain keeps its only one. The concentration '-2 is read as a
    // number after the same step.
    QTest::newRow("formula-like texts lose the apostrophe the export put before them")
        << header + "A1,'=SUM(A1),1\r\nA2,'-x,'-2\r\nA3,''+y,3\r\nA4,'plain,4\r\n" << 96 << ""
        << "A1||=SUM(A1)||1||||||||\nA2||-x||-2||||||||\nA3||'+y||3||||||||\nA4||'plain||4||||||||";
}

// What a hostile or damaged layout would have changed silently is refused
// whole, naming its line; what is merely unusual is taken exactly.
void LayoutsTest::hostileLayouts()
{
    QFETCH(QByteArray, layout);
    QFETCH(int, plateWells);
    QFETCH(QString, refusal);
    QFETCH(QString, cells);
    // A row with 0 wells still needs a format to be built here, but it is not used: readLayout
    // gets nullptr below.
    const PlateFormat plate = PlateFormat::ofWellCount(plateWells == 0 ? 96 : plateWells);
    ExperimentContent content;
    QString error;
    const bool read = readLayout(layout, plateWells == 0 ? nullptr : &plate, &content, &error);
    // The text is compared before the result, so a failing row shows the wording that came back.
    // It also asks that the error stays empty when the layout is taken.
    QCOMPARE(error, refusal);
    QCOMPARE(read, refusal.isEmpty());
    if (read)
        QCOMPARE(plateCells(content), cells);
}

void LayoutsTest::separatorsAndEncodings_data()
{
    QTest::addColumn<QByteArray>("layout");
    // The three signs take two, three and four bytes in UTF-8, and the last takes a surrogate pair
    // in UTF-16, so characters of each length above ASCII are covered.
    const QString commas = QStringLiteral("Well,Sample,Concentration,Molar_mass\r\nA1,\u00b5g \u20ac \U0001D11E,1.5,"
                                          "300\r\nB2,\"a, b\",2.25,\r\n");
    // With semicolons between the fields, 1,5 and 2,25 are decimal numbers and "a, b" needs no
    // quotes.
    const QString semicolons = QStringLiteral("Well;Sample;Concentration;Molar_mass\r\nA1;\u00b5g \u20ac \U0001D11E;"
                                              "1,5;300\r\nB2;a, b;2,25;\r\n");
    // The order of the steps matters. The quotes go first, while the comma inside them still
    // matches; then all commas become tabs, the one in "a, b" too; the last step puts that one
    // back, found by the space after its tab.
    const QString tabs = QString(commas).replace(QLatin1String("\"a, b\""), QLatin1String("a, b"))
                                 .replace(QLatin1Char(','), QLatin1Char('\t'))
                                 .replace(QLatin1String("a\t b"), QLatin1String("a, b"));
    // Works on UTF-16 units, so a surrogate pair stays in its order and only the two bytes within
    // a unit change places: the mark U+FEFF is written FF FE in little-endian and FE FF in
    // big-endian.
    auto utf16 = [](const QString &text, QSysInfo::Endian order, bool mark) {
        QByteArray bytes;
        const QString marked = mark ? QChar(0xFEFF) + text : text;
        for (const QChar c : marked) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xFF);
            bytes.append(order == QSysInfo::LittleEndian ? low : high).append(order == QSysInfo::LittleEndian ? high : low);
        }
        return bytes;
    };
    QTest::newRow("UTF-8, commas") << commas.toUtf8();
    QTest::newRow("UTF-8 with a byte order mark") << "\xEF\xBB\xBF" + commas.toUtf8();
    QTest::newRow("semicolons and decimal commas") << semicolons.toUtf8();
    QTest::newRow("tabs, LF lines") << QString(tabs).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUtf8();
    QTest::newRow("UTF-16 little-endian with its mark") << utf16(commas, QSysInfo::LittleEndian, true);
    QTest::newRow("UTF-16 big-endian with its mark") << utf16(commas, QSysInfo::BigEndian, true);
    // With no mark in front, the byte order can only be told from the bytes of the text itself.
    QTest::newRow("UTF-16 little-endian without a mark, semicolons") << utf16(semicolons, QSysInfo::LittleEndian, false);
    QTest::newRow("UTF-16 big-endian without a mark, tabs") << utf16(tabs, QSysInfo::BigEndian, false);
}

// The same wells, whatever the encoding and the separator the file was saved with.
void LayoutsTest::separatorsAndEncodings()
{
    QFETCH(QByteArray, layout);
    ExperimentContent content;
    QString error;
    QVERIFY2(readLayout(layout, nullptr, &content, &error), qPrintable(error));
    // One expected text serves all the rows, so the decimal commas 1,5 and 2,25 must come out with
    // points.
    QCOMPARE(plateCells(content), QStringLiteral("A1||\u00b5g \u20ac \U0001D11E||1.5||||||||300\nB2||a, b||2.25||||||||"));
}

void LayoutsTest::formulaTextsAreGuarded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written"); // the field in the layout, quotes taken away
    QTest::newRow("=") << "=HYPERLINK(\"x\")" << "'=HYPERLINK(\"x\")";
    QTest::newRow("+") << "+1+cmd" << "'+1+cmd";
    QTest::newRow("-") << "-2+3" << "'-2+3";
    QTest::newRow("@") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("tab") << "\tx" << "'\tx";
    QTest::newRow("carriage return") << "\rx" << "'\rx";
    // The name already looks like a guarded one. It gets a second apostrophe, since reading takes
    // one away and would otherwise give back =x.
    QTest::newRow("an apostrophe of the user's before =") << "'=x" << "''=x";
    // No formula character follows the apostrophe, so reading leaves it alone and writing need not
    // double it.
    QTest::newRow("an apostrophe of the user's alone") << "'plain" << "'plain";
    // A plain number may begin with a minus without being guarded, unlike -2+3 above.
    QTest::newRow("a negative number") << "-5" << "-5";
    QTest::newRow("= inside") << "a=b" << "a=b";
}

// A name a spreadsheet would run as a formula is written with an apostrophe
// before it, and a layout read back gives the name as it was.
void LayoutsTest::formulaTextsAreGuarded()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QObject owner;
    Model model(&owner);
    PlateTable *table = model.createPlateTable(&owner);
    table->setData(table->index(0, PlateColumn::Sample), name);
    table->setData(table->index(0, PlateColumn::Concentration), 1.0);
    const QByteArray layout = layoutCsv(table);
    // The written field is looked at through csvTable, which takes away only the CSV quoting;
    // readLayout would remove the apostrophe this check is about.
    const QList<QHash<QString, QString>> lines = csvTable(layout);
    QCOMPARE(lines.first().value("Sample"), written);

    ExperimentContent content;
    QString error;
    QVERIFY2(readLayout(layout, nullptr, &content, &error), qPrintable(error));
    QCOMPARE(content.records.first().cells.at(PlateColumn::Sample), name);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(LayoutsTest)
#include "tst_layouts.moc"
