/*
 * Checks the plate table and what surrounds it: well names and their indices, header labels,
 * filtering and sorting through the proxy, the volumes computed for a row, and batched writes. For
 * each test function, init makes a model and a table of 96 wells under one owner object, and
 * cleanup deletes that owner. Tests write cells through fillRow or setData, which lets the table
 * recompute the row, and read the result back through cell. Signal spies count how often the table
 * tells its listeners. Names and positions on other plate sizes are checked on formats the tests
 * make themselves.
 */
#include "core/plate/bulkwrite.h"
#include "core/plate/converter.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"
#include "core/plate/platetable.h"
#include "core/plate/wellnames.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>

#include <numeric>

#include <cmath>

// The plate table and its per-row recomputation of stock and buffer volumes.
class ModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wellNames_data();
    void wellNames();
    void namesAcrossFormats_data();
    void namesAcrossFormats();
    void handlerPositions_data();
    void handlerPositions();
    void headerLabelsAndKeyForms();
    void newTableIsEmptyAndFillingRecomputesNothing();
    void filterAndSortKeepPlateOrder();
    void updateLine_data();
    void updateLine();
    void editingAnotherCellRewritesSameVolumes();
    void emptyUnitCellChangesNothing();
    void batchTellsViewsOnceWithTheSameVolumes();

private:
    void fillRow(int row, const QVariantList &values);
    QVariant cell(int row, int column) const;

    QObject *owner = nullptr;
    Model *model = nullptr;
    PlateTable *table = nullptr;
};

void ModelTest::init()
{
    Converter converter;
    owner = new QObject;
    model = new Model(owner);
    table = model->createPlateTable(owner);
    // The tester stays attached for the whole test function and checks the table's consistency
    // whenever it signals a change. What it finds counts as a failure of the running test.
    new QAbstractItemModelTester(table, QAbstractItemModelTester::FailureReportingMode::QtTest, owner);
}

void ModelTest::cleanup()
{
    // Model, table and tester were all made with this owner, so one delete ends them together.
    // Tests must not delete them on their own.
    delete owner;
}

// Values go by position: target unit, stock unit, concentration, stock concentration, well volume.
// A shorter list fills just the first of these columns, and more than five values are not allowed.
// Each write can set off the recomputation, so the volumes are final once the last value is in.
void ModelTest::fillRow(int row, const QVariantList &values)
{
    // Concunits, Stock_conc_units, Concentration, Stock_conc, Well_volume
    const int columns[] = {PlateColumn::ConcUnits, PlateColumn::StockConcUnits, PlateColumn::Concentration,
                           PlateColumn::StockConc, PlateColumn::WellVolume};
    for (int i = 0; i < values.size(); ++i)
        table->setData(table->index(row, columns[i]), values.at(i), Qt::EditRole);
}

// An empty cell comes back as an invalid variant, which lets callers tell it from a cell that
// holds 0 or an empty text.
QVariant ModelTest::cell(int row, int column) const
{
    return table->index(row, column).data(Qt::DisplayRole);
}

void ModelTest::wellNames_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    // Rows count along the plate's rows, 12 wells to each. Row 12 is 1 x 12 + 0, so B1, and row 95
    // is 7 x 12 + 11, so H_12. Columns of two digits take an underscore, which is why row 9 is
    // A_10.
    QTest::newRow("first") << 0 << "A1";
    QTest::newRow("last single digit") << 8 << "A9";
    QTest::newRow("first with underscore") << 9 << "A_10";
    QTest::newRow("end of row A") << 11 << "A_12";
    QTest::newRow("start of row B") << 12 << "B1";
    QTest::newRow("last") << 95 << "H_12";
}

// Checks both directions, from row to name and from name to row, and then near misses. For A1
// these are a1, A10, A1 after a space, and A. A10 finds nothing because the tenth column is spelt
// A_10.
void ModelTest::wellNames()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QCOMPARE(table->rowCount(), 96);
    QCOMPARE(table->columnCount(), 16);
    QCOMPARE(cell(row, PlateColumn::Well).toString(), name);
    QCOMPARE(PlateFormat().wellIndex(name), row);
    // Only the exact name finds the well.
    for (const QString &near : {name.toLower(), name + QLatin1Char('0'), QLatin1Char(' ') + name, name.left(1)})
        QCOMPARE(PlateFormat().wellIndex(near), -1);
}

void ModelTest::namesAcrossFormats_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("lastWell");
    QTest::newRow("6") << 2 << 3 << "B3";
    QTest::newRow("12") << 3 << 4 << "C4";
    QTest::newRow("24") << 4 << 6 << "D6";
    QTest::newRow("48") << 6 << 8 << "F8";
    QTest::newRow("96") << 8 << 12 << "H_12";
    QTest::newRow("384") << 16 << 24 << "P_24";
    // With 32 rows the letters run past Z: row index 25 is Z, 26 is AA and 31 is AF.
    QTest::newRow("1536") << 32 << 48 << "AF_48";
}

// Every name of every plate size finds its own well and no other, in both
// spellings, and a plate table of that size selects exactly the wells named.
void ModelTest::namesAcrossFormats()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, lastWell);
    const PlateFormat format(rows, columns);
    QVERIFY(format.isStandard());
    // The well count alone must lead back to the same rows and columns, for example 384 to 16 x
    // 24.
    QCOMPARE(PlateFormat::ofWellCount(rows * columns), format);
    const QStringList names = format.wellNames();
    QCOMPARE(names.size(), rows * columns);
    QCOMPARE(names.last(), lastWell);
    QSet<QString> exportNames;
    for (int k = 0; k < names.size(); ++k) {
        QCOMPARE(format.wellIndex(names.at(k)), k);
        QCOMPARE(format.wellIndexOfEitherSpelling(exportWellName(names.at(k))), k);
        exportNames.insert(exportWellName(names.at(k)));
    }
    // A set drops duplicates, so equal sizes show that no two wells share a name in the export
    // spelling.
    QCOMPARE(exportNames.size(), names.size());
    // The next row and column are not on this plate.
    QCOMPARE(format.wellIndex(wellName(rows, 0)), -1);
    // Indices start at 0, so the number of columns is itself the first index past the edge: on 8 x
    // 12 wells this asks for A_13.
    QCOMPARE(format.wellIndex(wellName(0, columns)), -1);
    QCOMPARE(format.wellIndexOfEitherSpelling(exportWellName(wellName(rows, columns - 1))), -1);

    // A1 selects A1 and never AA1 or A_10; AA1 selects only AA1.
    PlateTable plate(format, PlateColumn::Count, nullptr);
    // Declared after the plate it reads, the proxy is destroyed before it and never outlives its
    // source.
    ModQSortProxyModel proxy(nullptr);
    proxy.setSourceModel(&plate);
    for (const QString &name : {QStringLiteral("A1"), QStringLiteral("A_10"), QStringLiteral("AA1"), lastWell}) {
        // A name that is not on this plate has index -1, and asking for that well must show no
        // row. AA1 exists on the plate of 1536 wells alone, and A_10 needs at least ten columns,
        // so it is missing on the plates of 6 to 48 wells.
        proxy.setShownWells({format.wellIndex(name)});
        const int expected = format.wellIndex(name) >= 0 ? 1 : 0;
        QCOMPARE(proxy.rowCount(), expected);
        if (expected == 1)
            QCOMPARE(proxy.index(0, PlateColumn::Well).data().toString(), name);
    }
    QVector<int> every;
    for (const QString &name : names)
        every.append(format.wellIndex(name));
    proxy.setShownWells(every);
    // The order wanted is that of the plate, not of the text. On 1536 wells a text sort would put
    // AA1 before B1, although row AA comes after row Z.
    proxy.sort(PlateColumn::Well, Qt::AscendingOrder);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown.append(proxy.index(row, PlateColumn::Well).data().toString());
    QCOMPARE(shown, names);
}

void ModelTest::handlerPositions_data()
{
    QTest::addColumn<int>("wells");
    QTest::addColumn<QString>("well");
    QTest::addColumn<int>("position");
    // Counted down the columns: position = column x rows + row + 1.
    QTest::newRow("96, A1") << 96 << "A1" << 1;
    QTest::newRow("96, H1") << 96 << "H1" << 8;
    // Column index 1 x 8 rows + row index 0 + 1 gives 9. The rows of this table lie mostly at the
    // end of one column and the start of the next, where mixing up rows and columns would show.
    QTest::newRow("96, A2") << 96 << "A2" << 9;
    QTest::newRow("96, H_12") << 96 << "H_12" << 96;
    QTest::newRow("384, P1") << 384 << "P1" << 16;
    QTest::newRow("384, A2") << 384 << "A2" << 17;
    QTest::newRow("384, P_24") << 384 << "P_24" << 384;
    QTest::newRow("1536, AF1") << 1536 << "AF1" << 32;
    QTest::newRow("1536, A2") << 1536 << "A2" << 33;
    QTest::newRow("1536, AF_48") << 1536 << "AF_48" << 1536;
    QTest::newRow("6, B3") << 6 << "B3" << 6;
    QTest::newRow("6, A2") << 6 << "A2" << 3;
}

void ModelTest::handlerPositions()
{
    QFETCH(int, wells);
    QFETCH(QString, well);
    QFETCH(int, position);
    const PlateFormat format = PlateFormat::ofWellCount(wells);
    // Two ways of counting meet here: the index runs along the rows from 0, the position down the
    // columns from 1. On 384 wells P1 has index 15 x 24 = 360 but position 16.
    QCOMPARE(format.handlerPosition(format.wellIndex(well)), position);
}

void ModelTest::headerLabelsAndKeyForms()
{
    // The sections are read in order from 0, so this list fixes the order of the columns as well
    // as their words.
    const QStringList labels = {"Well", "Dilution name", "Sample", "Buffer", "Concentration", "Concunits",
                                "Stock volume", "Buffer volume", "Well volume", "Volume units", "Stock conc",
                                "Stock conc units", "Vehicle", "Vehicle in stock", "Vehicle in wells", "Role"};
    QStringList headers;
    for (int section = 0; section < table->columnCount(); ++section)
        headers.append(table->headerData(section, Qt::Horizontal).toString());
    QCOMPARE(headers, labels);
    // The model's keys are the labels with their spaces. An XML attribute name cannot hold a
    // space, so the names for the file have underscores there.
    QCOMPARE(model->columnKeys(), labels);

    // The file's attribute names come back from either form.
    QCOMPARE(experimentKeys(model->columnKeys()), QStringList({"Well", "Dilution_name", "Sample", "Buffer", "Concentration",
                                             "Concunits", "Stock_volume", "Buffer_volume", "Well_volume",
                                             "Volume_units", "Stock_conc", "Stock_conc_units", "Vehicle",
                                             "Vehicle_in_stock", "Vehicle_in_wells", "Role"}));
}

void ModelTest::newTableIsEmptyAndFillingRecomputesNothing()
{
    // Column 0 is left out because it holds the well names from the start. Invalid data is asked
    // for, so a cell with an empty text or 0 would fail.
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 1; column < table->columnCount(); ++column)
            QVERIFY(!table->index(row, column).data(Qt::DisplayRole).isValid());
    }
    // Filling the names must not run the recomputation: it would if the
    // table were connected to it before the names are in. The
    // recomputation's own diagnostic line tells whether it ran.
    static QStringList lines;
    // The list is static because a message handler is a plain function pointer, so the lambda
    // cannot capture a local variable. Being static it outlives a run, hence the clearing.
    lines.clear();
    // The debug lines of this category have to be switched on, or the count of 0 below would hold
    // whether the recomputation ran or not.
    QLoggingCategory::setFilterRules(QStringLiteral("tessaro.diagnostics.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { lines.append(message); });
    QObject other;
    // The table from init was filled before the handler was in place, so a second one is made to
    // catch what its creation logs.
    Model second(&other);
    PlateTable *fresh = second.createPlateTable(&other);
    QCOMPARE(lines.count(QStringLiteral("recomputing row 0")), 0);
    // The sample has no part in the volumes, yet a write to it recomputes the row. The one line it
    // logs also shows that the count of 0 before it was not due to a silent log.
    fresh->setData(fresh->index(0, PlateColumn::Sample), QStringLiteral("s"));
    QCOMPARE(lines.count(QStringLiteral("recomputing row 0")), 1);
    // Handler and filter rules hold for the whole process, so both are put back for the tests that
    // follow.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(fresh->index(95, PlateColumn::Well).data().toString(), QStringLiteral("H_12"));
}

void ModelTest::filterAndSortKeepPlateOrder()
{
    ModQSortProxyModel proxy(nullptr);
    proxy.setSourceModel(table);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setShownWells({0});
    QCOMPARE(proxy.rowCount(), 1);
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("A1"));

    QVector<int> every(table->rowCount());
    std::iota(every.begin(), every.end(), 0);
    proxy.setShownWells(every);
    // Sorting downwards first takes the rows out of plate order, so the ascending sort has real
    // work to do before it is compared.
    proxy.sort(0, Qt::DescendingOrder);
    proxy.sort(0, Qt::AscendingOrder);
    QStringList sorted;
    for (int row = 0; row < proxy.rowCount(); ++row)
        sorted.append(proxy.index(row, 0).data().toString());
    QCOMPARE(sorted, PlateFormat().wellNames());
}

void ModelTest::updateLine_data()
{
    QTest::addColumn<QString>("concUnits");
    QTest::addColumn<QString>("stockUnits");
    QTest::addColumn<QVariant>("concentration");
    QTest::addColumn<QVariant>("stockConc");
    QTest::addColumn<QVariant>("wellVolume");
    QTest::addColumn<QVariant>("stockVolume");
    QTest::addColumn<QVariant>("bufferVolume");
    // An invalid variant stands for an empty cell, both as an input and as an expected result, and
    // is not the same as 0.
    const QVariant none;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Stock volume is concentration x well volume / stock concentration, 10 x 50 / 100 = 5, and
    // the buffer is the rest of the well, 50 - 5 = 45.
    QTest::newRow("same mass unit") << "ng/ul" << "ng/ul" << QVariant(10.0) << QVariant(100.0) << QVariant(50.0)
                                    << QVariant(5.0) << QVariant(45.0);
    // The stock is brought to the target's unit first: 1 mM is 1000 uM, so 5 x 100 / 1000 = 0.5
    // and 100 - 0.5 = 99.5.
    QTest::newRow("uM from mM stock") << "uM" << "mM" << QVariant(5.0) << QVariant(1.0) << QVariant(100.0)
                                      << QVariant(0.5) << QVariant(99.5);
    // The result is not cut off at the well's volume: 200 x 50 / 100 = 100 of stock leaves 50 -
    // 100 = -50 of buffer.
    QTest::newRow("concentration above stock gives negative buffer")
        << "ng/ul" << "ng/ul" << QVariant(200.0) << QVariant(100.0) << QVariant(50.0)
        << QVariant(100.0) << QVariant(-50.0);
    QTest::newRow("numbers as text after a load") << "ng/ul" << "ng/ul" << QVariant("10") << QVariant("100")
                                                  << QVariant("50") << QVariant(5.0) << QVariant(45.0);
    // An empty concentration counts as 0, so the well is all buffer. An absent stock is another
    // matter: 0 or less, as in the next two rows, empties both volumes.
    QTest::newRow("empty concentration") << "ng/ul" << "ng/ul" << none << QVariant(100.0) << QVariant(50.0)
                                         << QVariant(0.0) << QVariant(50.0);
    QTest::newRow("stock conc 0 clears both") << "ng/ul" << "ng/ul" << QVariant(10.0) << QVariant(0.0)
                                              << QVariant(50.0) << none << none;
    QTest::newRow("negative stock clears both") << "ng/ul" << "ng/ul" << QVariant(10.0) << QVariant(-3.0)
                                                << QVariant(50.0) << none << none;
    // Units are told apart by case, so ng/UL is not ng/ul. As the stock's unit it gives 0 of stock
    // and a full well of buffer.
    QTest::newRow("unknown stock unit gives zero stock volume")
        << "ng/ul" << "ng/UL" << QVariant(10.0) << QVariant(100.0) << QVariant(50.0)
        << QVariant(0.0) << QVariant(50.0);
    // The same unknown unit on the target's side gives infinity, and the buffer follows as 50
    // minus infinity. A NaN, as in the last row, carries over to the buffer in the same way.
    QTest::newRow("unknown target unit gives infinity")
        << "ng/UL" << "ng/ul" << QVariant(10.0) << QVariant(100.0) << QVariant(50.0)
        << QVariant(inf) << QVariant(-inf);
    QTest::newRow("unit of no kind gives NaN") << "xyz" << "ng/ul" << QVariant(10.0) << QVariant(100.0)
                                               << QVariant(50.0) << QVariant(nan) << QVariant(nan);
}

void ModelTest::updateLine()
{
    QFETCH(QString, concUnits);
    QFETCH(QString, stockUnits);
    QFETCH(QVariant, concentration);
    QFETCH(QVariant, stockConc);
    QFETCH(QVariant, wellVolume);
    QFETCH(QVariant, stockVolume);
    QFETCH(QVariant, bufferVolume);

    const int row = 17;
    fillRow(row, {concUnits, stockUnits, concentration, stockConc, wellVolume});
    // Written twice: a NaN or infinite result never equals the stored one.
    fillRow(row, {concUnits, stockUnits, concentration, stockConc, wellVolume});

    // A failing check inside the lambda returns from the lambda only, so the buffer cell is still
    // compared after a wrong stock cell, and the test is marked as failed all the same.
    auto compareCell = [this, row](int column, const QVariant &expected) {
        const QVariant actual = cell(row, column);
        if (!expected.isValid()) {
            QVERIFY2(!actual.isValid(), qPrintable(actual.toString()));
            return;
        }
        // The volumes must be stored as numbers even where the inputs came in as text.
        QCOMPARE(actual.userType(), int(QMetaType::Double));
        const double a = actual.toDouble();
        const double e = expected.toDouble();
        // NaN is unequal even to itself and needs its own test. In the other branch the plain
        // equality is there for infinities, whose difference is NaN and would miss the tolerance.
        // That tolerance is 1e-9, growing with values above 1.
        if (std::isnan(e))
            QVERIFY(std::isnan(a));
        else
            QVERIFY2(a == e || std::abs(a - e) < 1e-9 * std::max(1.0, std::abs(e)),
                     qPrintable(QString::number(a, 'g', 17)));
    };
    compareCell(PlateColumn::StockVolume, stockVolume);
    compareCell(PlateColumn::BufferVolume, bufferVolume);
}

void ModelTest::editingAnotherCellRewritesSameVolumes()
{
    fillRow(3, {"ng/ul", "ng/ul", 10.0, 100.0, 50.0});
    // The spy is made after the row is filled, so it counts nothing but the edit below.
    QSignalSpy changes(table, &QAbstractItemModel::dataChanged);
    table->setData(table->index(3, PlateColumn::Sample), "DNA", Qt::EditRole);
    // The one signal is for the sample itself. The row's volumes come out as 5 and 45 again, equal
    // to what is stored, and so cause no further signal.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(cell(3, PlateColumn::StockVolume).toDouble(), 5.0);
    QCOMPARE(cell(3, PlateColumn::BufferVolume).toDouble(), 45.0);
}

void ModelTest::emptyUnitCellChangesNothing()
{
    // With no stock unit the row is left alone. The text put into the stock volume by hand would
    // be overwritten if the new concentration led to a computation, and the buffer cell would no
    // longer be empty.
    fillRow(5, {"ng/ul", QString(), 10.0, 100.0, 50.0});
    table->setData(table->index(5, PlateColumn::StockVolume), "kept", Qt::EditRole);
    table->setData(table->index(5, PlateColumn::Concentration), 20.0, Qt::EditRole);
    QCOMPARE(cell(5, PlateColumn::StockVolume).toString(), QStringLiteral("kept"));
    QVERIFY(!cell(5, PlateColumn::BufferVolume).isValid());
    for (int row = 0; row < table->rowCount(); ++row) {
        if (row != 5)
            QVERIFY(!cell(row, PlateColumn::StockVolume).isValid());
    }
}

// A batch of writes leaves the cells that the same writes one by one leave,
// and tells its listeners once, at its end, over every cell it wrote.
void ModelTest::batchTellsViewsOnceWithTheSameVolumes()
{
    // Rows 3 and 7 are filled by single writes and serve as the pattern. Rows 40 and 44 get the
    // same values inside the batch and have to match them at the end.
    fillRow(3, {"ng/ul", "ng/ul", 10.0, 100.0, 50.0});
    fillRow(7, {"uM", "ng/ul", 2.0, 500.0, 80.0});

    QSortFilterProxyModel proxy;
    proxy.setSourceModel(table);
    QSignalSpy changes(table, &QAbstractItemModel::dataChanged);
    {
        // The batch is opened on the proxy, while the writes and the spy are on the table beneath
        // it, so it has to reach through to the source. It lasts as long as the object's scope.
        BulkWrite outer(&proxy);
        fillRow(40, {"ng/ul", "ng/ul", 10.0, 100.0, 50.0});
        {
            BulkWrite inner(&proxy);
            fillRow(44, {"uM", "ng/ul", 2.0, 500.0, 80.0});
        }
        // The inner batch has already ended here, yet nothing was told: the signal waits for the
        // outermost one.
        QCOMPARE(changes.count(), 0);
        // Read back in the batch, a cell holds what was written to it.
        QCOMPARE(cell(44, PlateColumn::Concentration).toDouble(), 2.0);
    }
    QCOMPARE(changes.count(), 1);
    const QModelIndex topLeft = changes.first().at(0).toModelIndex();
    const QModelIndex bottomRight = changes.first().at(1).toModelIndex();
    // One signal can describe only a rectangle, so it spans rows 40 to 44 although the rows
    // between them were not written.
    QCOMPARE(topLeft.row(), 40);
    QCOMPARE(bottomRight.row(), 44);
    // The columns are checked as bounds, since the signal may also cover more than the five
    // columns written.
    QVERIFY(topLeft.column() <= PlateColumn::Concentration);
    QVERIFY(bottomRight.column() >= PlateColumn::StockConcUnits);
    // The well column is left out because the names of two different rows differ. The loop
    // includes the volumes, which nobody wrote directly.
    for (int column = PlateColumn::Well + 1; column < PlateColumn::Count; ++column) {
        QCOMPARE(cell(40, column), cell(3, column));
        QCOMPARE(cell(44, column), cell(7, column));
    }
    QCOMPARE(cell(40, PlateColumn::StockVolume).toDouble(), 5.0);

    // After the batch, a single write is told and recomputed at once again.
    QSignalSpy items(table, &QAbstractItemModel::dataChanged);
    table->setData(table->index(40, PlateColumn::Concentration), 20.0, Qt::EditRole);
    // The new stock volume is 20 x 50 / 100 = 10, twice the 5 from before.
    QCOMPARE(cell(40, PlateColumn::StockVolume).toDouble(), 10.0);
    // Three cells changed, and each is told on its own: the concentration, the stock volume now 10
    // and the buffer now 40.
    QCOMPARE(items.count(), 3);
}

// This main function creates a QCoreApplication, which is enough for item models and needs no
// display. A test with widgets could not run under it.
QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
