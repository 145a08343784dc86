/*
 * Drives the form's Apply and Calculate buttons and checks which wells they write or plan, what
 * they refuse and how typed numbers are kept. The data-driven tests hand short text steps or field
 * names to step, applySeries and the form, and then read the result back from the plate, the
 * table, the text view and the status bar. Every test starts with a new window from init, whose
 * form is kept in a pointer beside it. Refusals are judged twice, by the message shown and by the
 * wells or text left untouched.
 */
#include "app/mainwindow.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QComboBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QSettings>
#include <QtTest>

// What Apply and Calculate act on: always the wells selected on the plate,
// with the replicates and fill order of the form, and for Calculate every
// series among them. Driven through
// the real window with mouse and key events.
class WorkingSetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void applyReachesThePlateSelection_data();
    void applyReachesThePlateSelection();
    void calculatePlansEverySeries_data();
    void calculatePlansEverySeries();
    void applyWithReplicates();
    void replicatesThatDoNotDivideAreRefused();
    void calculateLeavesOutEmptyWells();
    void calculateWithoutSeries();
    void nothingSelectedIsSaid();
    void typedNumbersStayAsTyped_data();
    void typedNumbersStayAsTyped();
    void outOfRangeIsRefused();

private:
    // Runs one step: "drag A1 A4", "click A3", "ctrl A2", "apply", "open", "new".
    void step(const QString &step);
    void applySeries(const QString &first, const QString &last, const PlateHarness::FormEntry &entry);
    QStringList selectedOnPlate() const;
    QStringList wellsWith(int column, const QString &text) const;

    MainWindow *window = nullptr;
    // Borrowed from the window and gone with it, so it is fetched again in init and not deleted in
    // cleanup.
    DilutionDefinerUi *form = nullptr;
    ModalBoxes *boxes = nullptr;
    QTemporaryDir dir;
};

namespace {

// The worked example with its molar mass typed in, so that every field of a
// series is set.
PlateHarness::FormEntry workedExample()
{
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.molarMass = "1000";
    return entry;
}

} // namespace

// A failed check here makes QtTest skip all the tests, so none runs without a directory for its
// files.
void WorkingSetTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void WorkingSetTest::init()
{
    // The form starts from the last apply: each test starts from none.
    QSettings().clear();
    window = PlateHarness::showMainWindow();
    form = window->dilutionDefiner()->form();
    boxes = new ModalBoxes;
}

// Runs after failed tests too. Deleting the window also ends the form, so nothing may use that
// pointer until init has run again.
void WorkingSetTest::cleanup()
{
    delete boxes;
    delete window;
}

// The first word picks the action and the rest name wells: "drag A1 A4" splits into three words
// and drags from A1 to A4. Wells with a two-digit column are written with an underscore, as in
// A_11, because the plate's own names are spelled so.
void WorkingSetTest::step(const QString &step)
{
    const QStringList words = step.split(' ');
    const QString &verb = words.first();
    if (verb == "drag") {
        PlateHarness::dragOver(window->plateView(), words.at(1), words.at(2));
    } else if (verb == "click") {
        PlateHarness::clickWell(window->plateView(), words.at(1));
    } else if (verb == "ctrl") {
        PlateHarness::clickWell(window->plateView(), words.at(1), Qt::ControlModifier);
    } else if (verb == "apply") {
        PlateHarness::fillForm(form, workedExample());
        QTest::mouseClick(form->applyButton, Qt::LeftButton);
    } else if (verb == "open") {
        // The file to open is lined up first, since the action asks for it before it returns.
        boxes->answerFileDialogs({QFINDTESTDATA("data/empty-plate.xml")});
        window->openAct()->trigger();
    } else if (verb == "new") {
        window->newAct()->trigger();
    } else {
        // QFAIL marks the test as failed but returns only from this helper, not from the test that
        // called it.
        QFAIL(qPrintable("unknown step " + step));
    }
}

// Leaves the given wells selected afterwards, and does not wait for the checks of the plate.
void WorkingSetTest::applySeries(const QString &first, const QString &last, const PlateHarness::FormEntry &entry)
{
    PlateHarness::dragOver(window->plateView(), first, last);
    PlateHarness::fillForm(form, entry);
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
}

// Gives the names in the plate's well order, whatever the order of the clicks. Index k is looked
// up in the names of a default PlateFormat, so the plate shown must have that format too.
QStringList WorkingSetTest::selectedOnPlate() const
{
    QStringList selected;
    for (int k = 0; k < window->plateView()->plate()->format().wellCount(); ++k) {
        if (window->plateView()->isWellSelected(k))
            selected.append(PlateFormat().wellNames().at(k));
    }
    return selected;
}

// Looks through the whole plate, not just the selection, which is how the tests notice a well
// written by mistake. The text must match in full.
QStringList WorkingSetTest::wellsWith(int column, const QString &text) const
{
    QStringList wells;
    for (const QString &well : PlateFormat().wellNames()) {
        if (PlateHarness::plateCell(window, well, column).toString() == text)
            wells.append(well);
    }
    return wells;
}

void WorkingSetTest::applyReachesThePlateSelection_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("wells");

    QTest::newRow("control-click adds a well") << QStringList{"click A1", "ctrl A2", "apply"}
                                               << QStringList{"A1", "A2"};
    // The gap at A2 shows that the selection is taken well by well and not as a block from first
    // to last.
    QTest::newRow("control-click removes a well") << QStringList{"drag A1 A4", "ctrl A2", "apply"}
                                                  << QStringList{"A1", "A3", "A4"};
    QTest::newRow("plain click picks one of several") << QStringList{"drag A1 A4", "click A3", "apply"}
                                                      << QStringList{"A3"};
    QTest::newRow("open keeps the plate's selection") << QStringList{"drag A1 A4", "open", "apply"}
                                                      << QStringList{"A1", "A2", "A3", "A4"};
    // The first apply fills B1 to B3 and the new plate empties them, so what is found there at the
    // end comes from the second apply.
    QTest::newRow("new plate keeps the plate's selection") << QStringList{"drag B1 B3", "apply", "new", "apply"}
                                                           << QStringList{"B1", "B2", "B3"};
    // The drag selects A_11 and A_12, the first control-click adds H_12 and the second takes A_11
    // away, which leaves A_12 and H_12.
    QTest::newRow("control-click across rows") << QStringList{"drag A_11 A_12", "ctrl H_12", "ctrl A_11", "apply"}
                                               << QStringList{"A_12", "H_12"};
}

void WorkingSetTest::applyReachesThePlateSelection()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, wells);
    for (const QString &each : qAsConst(steps)) {
        step(each);
        // After every step the table shows exactly what the plate shows.
        QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
                 selectedOnPlate());
    }
    QCOMPARE(selectedOnPlate(), wells);
    // No well outside the plate's selection was ever written.
    QCOMPARE(wellsWith(PlateColumn::DilutionName, "Lysozyme"), wells);
    // A second column that apply fills, so that a stray write to the units alone would show as
    // well.
    QCOMPARE(wellsWith(PlateColumn::VolumeUnits, "ul"), wells);
}

void WorkingSetTest::calculatePlansEverySeries_data()
{
    // Each row changes a single field of the second series, so every one of these fields must be
    // enough by itself to keep two series apart.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("dilution name") << "dilution" << "Lysozyme B";
    QTest::newRow("sample") << "sample" << "BSA";
    QTest::newRow("stock") << "stockUnit" << "mg/ml";
    QTest::newRow("series unit") << "seriesUnit" << "uM";
    QTest::newRow("volume unit") << "volumeUnit" << "nl";
    QTest::newRow("molar mass") << "molarMass" << "50000";
}

// A selection of two series shows both plans, each under its heading, in
// the order of their first wells; each reads as it does alone.
void WorkingSetTest::calculatePlansEverySeries()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    applySeries("A1", "A4", workedExample());
    PlateHarness::FormEntry other = workedExample();
    // Maps the field names of the data rows to the members of other, so that one test body can
    // change any of them. A new data row needs its name here too: value() gives a null pointer for
    // a missing key, and that pointer is written through next.
    QMap<QString, QString *> fields = {{"dilution", &other.dilution},     {"sample", &other.sample},
                                       {"stockUnit", &other.stockUnit},   {"seriesUnit", &other.seriesUnit},
                                       {"volumeUnit", &other.volumeUnit}, {"molarMass", &other.molarMass}};
    *fields.value(field) = value;
    applySeries("B1", "B4", other);

    auto calculate = [this](const QString &first, const QString &last) {
        PlateHarness::dragOver(window->plateView(), first, last);
        QTest::mouseClick(form->calculateButton, Qt::LeftButton);
        return window->textEdit()->toPlainText();
    };
    // Each row is planned alone first, and these texts then serve as the expected parts of the
    // joint plan.
    const QString rowA = calculate("A1", "A4");
    const QString rowB = calculate("B1", "B4");
    QCOMPARE(rowA, WorkedExamples::massText);
    // Only a phrase is checked, since the wording of this plan changes with the field under test.
    QVERIFY(rowB.contains("Total stock consumption"));
    // A heading precedes each plan only when several are shown; rowA, made alone, has none. Where
    // the changed field is not the dilution name, both headings read Lysozyme and differ in their
    // wells alone.
    QCOMPARE(calculate("A1", "B4"), "== Lysozyme: A1, A2, A3, A4\n" + rowA + "\n\n== " + other.dilution
                                            + ": B1, B2, B3, B4\n" + rowB);
    QVERIFY(boxes->boxes.isEmpty());
    // Only the beginning is compared, because more text follows the count.
    QVERIFY2(window->statusBar()->currentMessage().startsWith("2 series planned. "),
             qPrintable(window->statusBar()->currentMessage()));
}

// Replicates: the selected wells in fill order, each concentration in as
// many wells as asked, the lowest first.
void WorkingSetTest::applyWithReplicates()
{
    // Three rows by eight columns are 24 wells, which at 3 replicates leaves 8 concentrations.
    PlateHarness::dragOver(window->plateView(), "A1", "C8");
    PlateHarness::fillForm(form, workedExample());
    PlateHarness::typeInto(form->replicatesSpinBox, "3");
    // One press of the down key moves the order on to "Column by column", so A1, B1 and C1 become
    // the replicates of the first concentration.
    form->fillOrderComboBox->setFocus();
    QTest::keyClick(form->fillOrderComboBox, Qt::Key_Down);
    QCOMPARE(form->fillOrderComboBox->currentText(), QStringLiteral("Column by column"));
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QVERIFY(boxes->boxes.isEmpty());

    auto concentration = [this](const QString &well) {
        return PlateHarness::plateCell(window, well, PlateColumn::Concentration);
    };
    QSet<double> distinct;
    for (int column = 1; column <= 8; ++column) {
        const QString top = QStringLiteral("A%1").arg(column);
        // Rows B and C must equal row A in every column; it is therefore enough to follow row A
        // for the rise from column to column.
        for (const QString row : {"B", "C"})
            QCOMPARE(concentration(row + QString::number(column)), concentration(top));
        if (column > 1)
            QVERIFY(concentration(top).toDouble() > concentration(QStringLiteral("A%1").arg(column - 1)).toDouble());
        distinct.insert(concentration(top).toDouble());
    }
    QCOMPARE(distinct.size(), 8);
    // The ends of the series: 12.5 in the first column and 100 in the last, each read from a
    // different row.
    QCOMPARE(concentration("A1").toDouble(), 12.5);
    QCOMPARE(concentration("C8").toDouble(), 100.0);
    // D1 and A9 border the block and H1 and H_12 are corners of the plate, so a fill that ran too
    // far down or across would show here.
    for (const QString well : {"D1", "H1", "A9", "H_12"})
        QVERIFY(concentration(well).toString().isEmpty());
}

void WorkingSetTest::replicatesThatDoNotDivideAreRefused()
{
    // Seven wells make two groups of three with one left over.
    PlateHarness::dragOver(window->plateView(), "A1", "A7");
    PlateHarness::fillForm(form, workedExample());
    PlateHarness::typeInto(form->replicatesSpinBox, "3");
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().text, QStringLiteral("7 selected wells cannot hold 3 replicates of each "
                                                       "concentration: select a multiple of 3 wells."));
    // The refusal has to come before any writing: a partly filled series would leave a name or a
    // concentration behind.
    QVERIFY(wellsWith(PlateColumn::DilutionName, "Lysozyme").isEmpty());
    QVERIFY(PlateHarness::plateCell(window, "A1", PlateColumn::Concentration).toString().isEmpty());
}

void WorkingSetTest::calculateLeavesOutEmptyWells()
{
    applySeries("A1", "A4", workedExample());
    // Takes in A5 and A6, which were never filled. The result must be the plan of the four wells
    // alone, with no heading and no complaint.
    PlateHarness::dragOver(window->plateView(), "A1", "A6");
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    QVERIFY(boxes->boxes.isEmpty());
    QCOMPARE(window->textEdit()->toPlainText(), WorkedExamples::massText);
}

void WorkingSetTest::calculateWithoutSeries()
{
    applySeries("A1", "A4", workedExample());
    // A marker that no plan would contain, so the last check proves that the refused Calculate did
    // not touch the text.
    window->textEdit()->setPlainText("kept");
    PlateHarness::dragOver(window->plateView(), "C1", "C3");
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().text,
             QStringLiteral("The selected wells hold no series. Apply a series to them first."));
    QCOMPARE(window->textEdit()->toPlainText(), QStringLiteral("kept"));
}

// Without a selection the hint appears in the status bar, and no box interrupts.
void WorkingSetTest::nothingSelectedIsSaid()
{
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Ready"));
    const QString nothing = QStringLiteral("No well is selected: select the wells of the series on the plate first.");
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QCOMPARE(window->statusBar()->currentMessage(), nothing);
    // Cleared in between, so that the second message can only come from Calculate and is not left
    // over from Apply.
    window->statusBar()->clearMessage();
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    QCOMPARE(window->statusBar()->currentMessage(), nothing);
    QVERIFY(boxes->boxes.isEmpty());
    QVERIFY(window->textEdit()->toPlainText().isEmpty());
}

// The columns are the object name of the spin box, the keys typed, the number it must hold and the
// text it must show. The last two are checked apart because a box can hold 250 and still show it
// with trailing zeros.
void WorkingSetTest::typedNumbersStayAsTyped_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("small minimum") << "minValueSpin" << "0.005" << 0.005 << "0.005";
    QTest::newRow("four decimals of stock") << "quantitySpin" << "0.1234" << 0.1234 << "0.1234";
    QTest::newRow("whole number without zeros") << "maxValueSpin" << "250" << 250.0 << "250";
    QTest::newRow("large molar mass") << "molarMassSpinBox" << "15000.5" << 15000.5 << "15000.5";
    QTest::newRow("small volume") << "totalVolumeSpin" << "2.5" << 2.5 << "2.5";
}

void WorkingSetTest::typedNumbersStayAsTyped()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    auto *spin = window->dilutionDefiner()->findChild<QDoubleSpinBox *>(field);
    // An object name that matches no spin box ends the test here, before the null pointer is used.
    QVERIFY(spin);
    PlateHarness::typeInto(spin, typed);
    QCOMPARE(spin->value(), value);
    QCOMPARE(spin->text(), shown);
}

void WorkingSetTest::outOfRangeIsRefused()
{
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    PlateHarness::FormEntry entry = workedExample();
    // Above the allowed 1000000. Cutting off the last digit or stopping at the limit would give a
    // plausible but wrong molar mass.
    entry.molarMass = "1234567";
    PlateHarness::fillForm(form, entry);
    const QString refusal = QStringLiteral("Molar mass: 1234567 is out of range: allowed are 1 to 1000000.");
    // Not turned into another number: the field keeps its last good value,
    // says so, and the apply refuses until a value in range is typed.
    QCOMPARE(form->molarMassSpinBox->value(), 1.0);
    QCOMPARE(form->molarMassSpinBox->toolTip(), refusal);
    QCOMPARE(window->statusBar()->currentMessage(), refusal);
    // The click brings the same text as a box, and the empty list below shows that none of the
    // four selected wells was written.
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Oooops!"));
    QCOMPARE(boxes->boxes.first().text, refusal);
    QVERIFY(wellsWith(PlateColumn::VolumeUnits, "ul").isEmpty());

    PlateHarness::typeInto(form->molarMassSpinBox, "123456");
    // A number in range takes the refusal off the field, which opens the way for the next Apply.
    QVERIFY(form->molarMassSpinBox->toolTip().isEmpty());
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    // The count stays at one, so the second Apply raised no box, and the wells now carry the
    // series.
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(wellsWith(PlateColumn::VolumeUnits, "ul"), QStringList({"A1", "A2", "A3", "A4"}));
}

// Makes a full QApplication, which the widgets need. The moc file is included after it because a
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(WorkingSetTest)
#include "tst_workingset.moc"
