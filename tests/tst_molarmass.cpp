/*
 * Drives the real main window through simulated drags, form entries and clicks, then checks what
 * it shows. A test selects wells, applies a series, and reads the stock volumes from the plate
 * table and the procedure from the text pane. It may then save, load the file and read both again.
 * The helper methods work on the current window and its box handler, which are made anew for every
 * test and data row, while the temporary directory serves the whole run.
 */
#include "app/mainwindow.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Units and molar mass: the table, the procedure and a reopened file agree,
// whichever kinds of unit a series mixes and whatever was applied before.
class MolarMassTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mixedKinds_data();
    void mixedKinds();
    void twoSeriesRoundTrip();
    void loadedFileKeepsItsOwnUnit();
    void sampleAboveStockInOneUnit_data();
    void sampleAboveStockInOneUnit();

private:
    void applySeries(const QString &first, const QString &last, const QString &stock, const QString &stockUnit,
                     const QString &seriesUnit, const QString &molarMass, const QString &minVal,
                     const QString &maxVal);
    QString calculate(const QString &first, const QString &last);
    QList<double> stockVolumes(const QStringList &wells) const;
    void reopenInFreshWindow(const QString &fileName);

    // Can be replaced in the middle of a test by reopenInFreshWindow, so a form, model or view
    // taken from it earlier must not be kept across that call.
    MainWindow *window = nullptr;
    ModalBoxes *boxes = nullptr;
    // Shared by every test and data row, so each saved file needs a name of its own.
    QTemporaryDir dir;
};

namespace {

const QStringList rowA = {"A1", "A2", "A3", "A4"};
const QStringList rowB = {"B1", "B2", "B3", "B4"};

// The sizes are compared first, so the loop can index both lists. A failed check returns only from
// this helper: the test is marked failed, but its caller carries on.
void compareVolumes(const QList<double> &actual, const QList<double> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int k = 0; k < actual.size(); ++k) {
        // The tolerance is relative because expected volumes run from 2e-5 to 80000 ul: 2e-5 may
        // be off by 2e-14. An expected 0 would have to match exactly.
        QVERIFY2(qAbs(actual.at(k) - expected.at(k)) <= 1e-9 * qAbs(expected.at(k)),
                 qPrintable(QStringLiteral("well %1: %2 instead of %3")
                                    .arg(k)
                                    .arg(actual.at(k), 0, 'g', 17)
                                    .arg(expected.at(k), 0, 'g', 17)));
    }
}

} // namespace

void MolarMassTest::initTestCase()
{
    // Qt needs this explicit call when resources are linked in from a static library; it comes
    // before the first window is made.
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void MolarMassTest::init()
{
    window = PlateHarness::showMainWindow();
    boxes = new ModalBoxes;
}

// Runs after a failed test too, and deletes whichever window the test ended with.
void MolarMassTest::cleanup()
{
    delete boxes;
    delete window;
}

void MolarMassTest::applySeries(const QString &first, const QString &last, const QString &stock,
                                const QString &stockUnit, const QString &seriesUnit, const QString &molarMass,
                                const QString &minVal, const QString &maxVal)
{
    // The wells are selected first, because the apply click works on the selection.
    PlateHarness::dragOver(window->plateView(), first, last);
    // Fields not overridden below keep the worked example's values, and the expected volumes rest
    // on them: 1 uM from a 100 uM stock is 1 ul only in a 100 ul well.
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.stock = stock;
    entry.stockUnit = stockUnit;
    entry.seriesUnit = seriesUnit;
    entry.molarMass = molarMass;
    entry.minVal = minVal;
    entry.maxVal = maxVal;
    PlateHarness::fillForm(window->dilutionDefiner()->form(), entry);
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
}

// Selects the wells again before calculating, so the text belongs to this series even if another
// was applied last.
QString MolarMassTest::calculate(const QString &first, const QString &last)
{
    PlateHarness::dragOver(window->plateView(), first, last);
    QTest::mouseClick(window->dilutionDefiner()->form()->calculateButton, Qt::LeftButton);
    return window->textEdit()->toPlainText();
}

// A cell that is empty or no number reads as 0, which compareVolumes then reports, since no
// expected volume here is 0.
QList<double> MolarMassTest::stockVolumes(const QStringList &wells) const
{
    QList<double> volumes;
    for (const QString &well : wells)
        volumes.append(PlateHarness::plateCell(window, well, PlateColumn::StockVolume).toDouble());
    return volumes;
}

void MolarMassTest::reopenInFreshWindow(const QString &fileName)
{
    // With the old window gone, what the new one shows can come only from the file, not from state
    // left in memory.
    delete window;
    window = PlateHarness::showMainWindow();
    boxes->answerFileDialogs({fileName});
    window->openAct()->trigger();
}

void MolarMassTest::mixedKinds_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("stockUnit");
    QTest::addColumn<QString>("seriesUnit");
    QTest::addColumn<QString>("molarMass");
    QTest::addColumn<QString>("minVal");
    QTest::addColumn<QString>("maxVal");
    QTest::addColumn<QList<double>>("volumes"); // stock volumes of A1..A4 in ul, worked by hand
    // the procedure's stock lines; too little is pre-diluted, and what is
    // drawn from the stock tube is the first stage's share of it
    QTest::addColumn<QString>("need");

    // 5 mg/ml is 5 g/L: 100 uM at 50000 g/mol, 5 mM at 1000, 5 M at 1.
    QTest::newRow("mass stock, molar series, 50000 g/mol")
        << "5" << "mg/ml" << "uM" << "50000" << "1" << "8" << QList<double>{1, 2, 4, 8}
        << "You will need  15ul of stock solution.";
    // The wells need 0.3 ul in all, under the 0.5 ul minimum, so a 1:10 stage supplies 3 ul.
    // Consumption counts the 0.5 ul drawn, not the 0.3 ul needed: 0.5 ul of 5 mM is 0.0025 uMol.
    // The table still gives volumes of undiluted stock.
    QTest::newRow("mass stock, molar series, 1000 g/mol")
        << "5" << "mg/ml" << "uM" << "1000" << "1" << "8" << QList<double>{0.02, 0.04, 0.08, 0.16}
        << "Pre-dilute the stock 1:10: mix 0.5ul of stock solution with 4.5ul of buffer to get 0.5mg/ml.\n"
           "Total stock consumption for this dilution is: 0.0025uMol\n"
           "You will need  3ul of the last pre-dilution.";
    // The need is 0.0003 ul. Diluted 1:1000 it is 0.3 ul, still too little, so a second stage of
    // 1:10 brings it to 3 ul.
    QTest::newRow("mass stock, molar series, 1 g/mol")
        << "5" << "mg/ml" << "uM" << "1" << "1" << "8" << QList<double>{2e-5, 4e-5, 8e-5, 1.6e-4}
        << "Pre-dilute the stock 1:1000: mix 0.5ul of stock solution with 499.5ul of buffer to get 0.005mg/ml.\n"
           "Pre-dilute again 1:10: mix 0.5ul of the last pre-dilution with 4.5ul of buffer to get 0.0005mg/ml.\n"
           "Total stock consumption for this dilution is: 2.5uMol\n"
           "You will need  3ul of the last pre-dilution.";
    // 1 mM is 50000 ng/ul at 50000 g/mol, 1000 ng/ul at 1000, 1 ng/ul at 1.
    QTest::newRow("molar stock, mass series, 50000 g/mol")
        << "1" << "mM" << "ng/ul" << "50000" << "100" << "800" << QList<double>{0.2, 0.4, 0.8, 1.6}
        << "You will need  3ul of stock solution.";
    QTest::newRow("molar stock, mass series, 1000 g/mol")
        << "1" << "mM" << "ng/ul" << "1000" << "100" << "800" << QList<double>{10, 20, 40, 80}
        << "You will need  150ul of stock solution.";
    // The series lies above the stock: 100 ng/ul from 1 ng/ul in 100 ul takes 10000 ul. The row
    // expects that figure as calculated, not cut to the well's volume.
    QTest::newRow("molar stock, mass series, 1 g/mol")
        << "1" << "mM" << "ng/ul" << "1" << "100" << "800" << QList<double>{10000, 20000, 40000, 80000}
        << "You will need  150000ul of stock solution.";
}

void MolarMassTest::mixedKinds()
{
    QFETCH(QString, stock);
    QFETCH(QString, stockUnit);
    QFETCH(QString, seriesUnit);
    QFETCH(QString, molarMass);
    QFETCH(QString, minVal);
    QFETCH(QString, maxVal);
    QFETCH(QList<double>, volumes);
    QFETCH(QString, need);

    applySeries("A1", "A4", stock, stockUnit, seriesUnit, molarMass, minVal, maxVal);
    compareVolumes(stockVolumes(rowA), volumes);
    QVERIFY2(calculate("A1", "A4").contains(need), qPrintable(window->textEdit()->toPlainText()));
    // Calculating must leave the table as it was, even when the procedure pre-dilutes the stock.
    compareVolumes(stockVolumes(rowA), volumes);

    // The row names hold "g/mol", which a file name cannot.
    const QString tag = QString(QTest::currentDataTag()).replace('/', '-');
    const QString fileName = dir.filePath(QStringLiteral("mixed %1.xml").arg(tag));
    // The answer has to be set before the action is triggered, as the file dialog opens inside
    // that call.
    boxes->answerFileDialogs({fileName});
    window->saveAct()->trigger();
    window->newAct()->trigger();
    QVERIFY(!PlateHarness::plateCell(window, "A1", PlateColumn::StockVolume).isValid());
    reopenInFreshWindow(fileName);
    compareVolumes(stockVolumes(rowA), volumes);
    QVERIFY(calculate("A1", "A4").contains(need));
}

// The two series differ only in wells and molar mass, so one molar mass used for both would show
// up in the volumes.
void MolarMassTest::twoSeriesRoundTrip()
{
    applySeries("A1", "A4", "5", "mg/ml", "uM", "50000", "1", "8");
    applySeries("B1", "B4", "5", "mg/ml", "uM", "1000", "1", "8");
    compareVolumes(stockVolumes(rowA), {1, 2, 4, 8});
    compareVolumes(stockVolumes(rowB), {0.02, 0.04, 0.08, 0.16});
    const QString textA = calculate("A1", "A4");
    const QString textB = calculate("B1", "B4");
    // Without this difference, the comparisons after reopening could not tell the series apart.
    QVERIFY(textA != textB);
    // Taken from the source model, so the proxy's sorting or filtering has no part in the
    // comparison.
    const QStringList table = PlateHarness::cellTexts(window->selectionWidget()->proxyModel()->sourceModel());

    const QString fileName = dir.filePath("two-series.xml");
    boxes->answerFileDialogs({fileName});
    window->saveAct()->trigger();
    reopenInFreshWindow(fileName);
    QCOMPARE(PlateHarness::cellTexts(window->selectionWidget()->proxyModel()->sourceModel()), table);
    QCOMPARE(calculate("A1", "A4"), textA);
    QCOMPARE(calculate("B1", "B4"), textB);
    // No message box may have appeared at any step, from applying to the last calculation.
    QVERIFY(boxes->boxes.isEmpty());
}

// Opens the file in the same window that has just applied a molar series, so a unit or molar mass
// left over from it would change the text.
void MolarMassTest::loadedFileKeepsItsOwnUnit()
{
    applySeries("C1", "C4", "5", "mg/ml", "uM", "50000", "1", "8");
    window->newAct()->trigger();
    boxes->answerFileDialogs({QFINDTESTDATA("data/worked-example.xml")});
    window->openAct()->trigger();
    QCOMPARE(calculate("A1", "A4"), WorkedExamples::massText);
}

void MolarMassTest::sampleAboveStockInOneUnit_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("stockUnit");
    QTest::addColumn<QString>("minVal");
    QTest::addColumn<QString>("maxVal");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("16 uM from a 1 mM stock") << "1" << "mM" << "2" << "16" << QStringList();
    // 1000 nM is 1 uM, so 5 uM in 100 ul would take 500 ul of stock and leave -400 ul for buffer.
    QTest::newRow("5 uM from a 1000 nM stock")
        << "1000" << "nM" << "0.625" << "5"
        << QStringList{"Your sample concentration (5 uM) is \n greater than stock concentration(1000 nM)!",
                       "Your stock concentration is too small. Continue only if you can handle negative volumes ;)"};
    // 5000 nM equals 5 uM, and equal is not greater: no warning is due, though the bare numbers
    // differ.
    QTest::newRow("5 uM from a 5000 nM stock") << "5000" << "nM" << "0.625" << "5" << QStringList();
}

void MolarMassTest::sampleAboveStockInOneUnit()
{
    QFETCH(QString, stock);
    QFETCH(QString, stockUnit);
    QFETCH(QString, minVal);
    QFETCH(QString, maxVal);
    QFETCH(QStringList, warnings);
    applySeries("A1", "A4", stock, stockUnit, "uM", "1000", minVal, maxVal);
    calculate("A1", "A4");
    QStringList texts;
    for (const ModalBoxes::Box &box : qAsConst(boxes->boxes))
        texts.append(box.text);
    // Compares the whole list, so an extra, repeated or reordered box fails as well as a missing
    // one.
    QCOMPARE(texts, warnings);
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(MolarMassTest)
#include "tst_molarmass.moc"
