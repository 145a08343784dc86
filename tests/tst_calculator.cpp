/*
 * Drives the main window through simulated mouse and keyboard input and checks what a click on the
 * calculate button leaves in the text view, the message boxes and the table. Rows reach the plate
 * in one of two ways: through the dilution form, or written straight into the model as text. A
 * test then selects wells, clicks calculate and compares the result with volumes worked out by
 * hand. Where message boxes are checked, the ModalBoxes recorder is created just before that
 * click. Each test gets a window of its own.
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

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QtTest>

// The calculate button: gathering the shown rows, warnings and the text view.
class CalculatorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nothingForNoRows();
    void emptyVolumeUnitRefuses();
    void warnings_data();
    void warnings();
    void secondCalculationReplacesFirstAndRestoresOrder();
    void loadedRowsUseTheirOwnUnit();
    void unreadableNumberRefused_data();
    void unreadableNumberRefused();

private:
    void applyWorkedExample(double stock);
    void calculate();
    // the worked example's rows from the plate row on, as a loaded file
    // leaves them: every value is text, and the form has never been applied
    void loadWorkedExampleRows(int firstRow, const QString &dilutionName);
    // Changes the selection to the given well, so a test has to select its wells again afterwards.
    void typeIntoTable(const QString &well, int column, const QString &text);

    // Created in init() and deleted in cleanup(); ui is borrowed from this window and is only
    // valid as long as it lives.
    MainWindow *window = nullptr;
    DilutionDefinerUi *ui = nullptr;
};

namespace {
// The part of the procedure that does not depend on the stock, so tests with different stocks can
// share it.
const QString workedExampleEnd = QStringLiteral("3.) Pipette100ul of liquid to well A2. Add 50ul of buffer to the "
                                                "remaining 50ul.\nYou now have 100ul of liquid for the rest of the "
                                                "dilutions. Shake rattle and roll! \n\n4.)Pipette 100ul to well A1");
}

void CalculatorTest::initTestCase()
{
    // Registers the compiled-in resources explicitly, which Qt needs when they are linked from a
    // static library.
    Q_INIT_RESOURCE(resources);
}

void CalculatorTest::init()
{
    // Each test starts from the form's defaults, not from the last apply.
    QSettings().clear();
    window = PlateHarness::showMainWindow();
    ui = window->dilutionDefiner()->form();
}

void CalculatorTest::cleanup()
{
    // Deleted here and not at the end of each test, because a failed check returns from the test
    // early while cleanup() still runs.
    delete window;
}

void CalculatorTest::applyWorkedExample(double stock)
{
    // The wells are selected before the form is applied. Four wells from 12.5 to 100 on an
    // exponential scale double at each step: 12.5, 25, 50, 100.
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    PlateHarness::FormEntry entry;
    // QString::number keeps six significant digits, so 50.0 becomes "50", but a stock of 1000000
    // would be typed as "1e+06".
    entry.stock = QString::number(stock);
    entry.stockUnit = entry.seriesUnit = "ng/ul";
    entry.volumeUnit = "ul";
    entry.minVal = "12.5";
    entry.maxVal = "100";
    entry.molarMass = "250";
    entry.exponential = true;
    PlateHarness::fillForm(ui, entry);
    QTest::mouseClick(ui->applyButton, Qt::LeftButton);
}

void CalculatorTest::calculate()
{
    QTest::mouseClick(ui->calculateButton, Qt::LeftButton);
}

void CalculatorTest::loadWorkedExampleRows(int firstRow, const QString &dilutionName)
{
    // Writes to the source model, where rows are counted over the plate and do not depend on the
    // selection shown by the proxy.
    QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    const QStringList concentrations = {"12.5", "25", "50", "100"};
    for (int k = 0; k < 4; ++k) {
        const QStringList values = {dilutionName, "", "", concentrations.at(k), "ng/ul", "", "", "100", "ul", "1000",
                                    "ng/ul"};
        // Column 0 is left alone, so column n takes values.at(n - 1): the concentration, at
        // position 3, lands in column 4.
        for (int column = 1; column < 12; ++column)
            plate->setData(plate->index(firstRow + k, column), values.at(column - 1));
    }
}

void CalculatorTest::typeIntoTable(const QString &well, int column, const QString &text)
{
    window->activateWindow();
    // Without an active window, focusWidget() below would return null. A check that fails in this
    // helper returns only from the helper; the calling test is marked as failed but runs on.
    QVERIFY(QTest::qWaitForWindowActive(window));
    PlateHarness::clickWell(window->plateView(), well);
    QTableView *table = window->selectionWidget()->tableView();
    const QModelIndex cell = table->model()->index(0, column);
    // Scrolling comes first because visualRect() is relative to the viewport, and a click on a
    // cell outside it would miss.
    table->scrollTo(cell);
    const QPoint centre = table->visualRect(cell).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor);
    // Selects the old content so that the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The table commits the typed text once its event loop runs.
    QTRY_COMPARE(PlateHarness::plateCell(window, well, column).toString(), text);
}

void CalculatorTest::nothingForNoRows()
{
    ModalBoxes boxes;
    calculate();
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(window->textEdit()->toPlainText().isEmpty());
}

void CalculatorTest::emptyVolumeUnitRefuses()
{
    PlateHarness::dragOver(window->plateView(), "A1", "A2");
    // Typed into the table by hand: concentrations, but no volume unit.
    for (int row : {0, 1})
        window->selectionWidget()->proxyModel()->setData(window->selectionWidget()->proxyModel()->index(row, 4), "5");
    // A marker text: finding it unchanged shows that a refused calculation does not clear the
    // view.
    window->textEdit()->setPlainText("kept");
    ModalBoxes boxes;
    calculate();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Ooops!"));
    QCOMPARE(boxes.boxes.first().text, QStringLiteral("No data to crunch. Populate the table first! "));
    QCOMPARE(window->textEdit()->toPlainText(), QStringLiteral("kept"));
}

void CalculatorTest::warnings_data()
{
    QTest::addColumn<double>("stock");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("line3");
    // The mix needs 187.5ul at 100 ng/ul, which is 18750ng. From a stock of 1000 that is 18.75ul,
    // leaving 187.5 - 18.75 = 168.75ul of buffer.
    QTest::newRow("worked example, no warning") << 1000.0 << QStringList()
        << "Add 168.75ul of buffer to get to the total liquid volume of 187.5ul for all dilutions. ";
    // 18750ng from a stock of 50 takes 375ul, so the buffer is 187.5 - 375 = -187.5ul. The
    // warnings do not stop the calculation.
    QTest::newRow("stock of 50, both warnings")
        << 50.0
        << QStringList{"Your sample concentration (100 ng/ul) is \n greater than stock concentration(50 ng/ul)!",
                       "Your stock concentration is too small. Continue only if you can handle negative volumes ;)"}
        << "Add -187.5ul of buffer to get to the total liquid volume of 187.5ul for all dilutions. ";
}

void CalculatorTest::warnings()
{
    QFETCH(double, stock);
    QFETCH(QStringList, texts);
    QFETCH(QString, line3);
    applyWorkedExample(stock);
    ModalBoxes boxes;
    calculate();
    QStringList shown;
    for (const ModalBoxes::Box &box : qAsConst(boxes.boxes)) {
        QCOMPARE(box.title, QStringLiteral("Ooops!"));
        shown.append(box.text);
    }
    // Comparing whole lists checks the number and order of the warnings too.
    QCOMPARE(shown, texts);
    QCOMPARE(window->textEdit()->toPlainText().split('\n').at(2), line3);
    QVERIFY(window->textEdit()->toPlainText().endsWith(workedExampleEnd));
    // The liquid prepared for each well, whatever the stock.
    for (const char *prepared :
         {"total liquid volume of 187.5ul", "You now have 175ul", "You now have 150ul", "You now have 100ul"})
        QVERIFY2(window->textEdit()->toPlainText().contains(prepared), qPrintable(prepared));
}

void CalculatorTest::secondCalculationReplacesFirstAndRestoresOrder()
{
    applyWorkedExample(1000);
    calculate();
    QVERIFY(window->textEdit()->toPlainText().startsWith("Total stock consumption for this dilution is: 18750ng\n"));

    // The user sorts the table by Sample, then calculates with fewer wells.
    QHeaderView *header = window->selectionWidget()->tableView()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(PlateColumn::Sample) + 5, header->height() / 2));
    PlateHarness::dragOver(window->plateView(), "A1", "A2");
    calculate();
    const QString text = window->textEdit()->toPlainText();
    // A1 takes 50ul from A2, which must therefore hold 150ul at 25 ng/ul: 3750ng.
    QVERIFY(text.startsWith("Total stock consumption for this dilution is: 3750ng\n"));
    QVERIFY(text.endsWith("2.)Pipette 100ul to well A1"));
    // A second heading would mean the new text was appended to the old.
    QCOMPARE(text.count("Total stock consumption"), 1);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({"A1", "A2"}));
}

void CalculatorTest::loadedRowsUseTheirOwnUnit()
{
    // The form is never filled in, so the units can only come from the rows.
    loadWorkedExampleRows(0, QString());
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    calculate();
    QVERIFY(window->textEdit()->toPlainText().startsWith("Total stock consumption for this dilution is: 18750ng\n"));
    QVERIFY(window->textEdit()->toPlainText().endsWith(workedExampleEnd));
}

void CalculatorTest::unreadableNumberRefused_data()
{
    QTest::addColumn<QString>("lastWell");
    QTest::newRow("one series") << "A4";
    QTest::newRow("two series") << "B4";
}

// A well volume typed with a decimal comma reads as no number: one series
// is refused as several are, and nothing is planned from a 0.
void CalculatorTest::unreadableNumberRefused()
{
    QFETCH(QString, lastWell);
    loadWorkedExampleRows(0, "first");
    // Row 12 is B1, the start of the second plate row; the different name keeps the two series
    // apart.
    loadWorkedExampleRows(12, "second");
    // Done before the drag below, since it leaves only A1 clicked.
    typeIntoTable("A1", PlateColumn::WellVolume, "1,5");

    PlateHarness::dragOver(window->plateView(), "A1", lastWell);
    ModalBoxes boxes;
    calculate();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Ooops!"));
    QCOMPARE(boxes.boxes.first().text, QStringLiteral("well volume of A1 is not a number: '1,5'"));
    QVERIFY(window->textEdit()->toPlainText().isEmpty());
}

QTEST_MAIN(CalculatorTest)
#include "tst_calculator.moc"
