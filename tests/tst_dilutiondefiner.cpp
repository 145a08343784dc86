/*
 * Drives the dilution form inside a real main window with simulated mouse and keyboard input, then
 * checks what reached the plate table. A typical test drags over wells on the plate view, fills in
 * the form, clicks Apply and reads the cells back, or records the signal and the message boxes the
 * click gave rise to. The order matters: the selection decides how many points a series has, and
 * signal spies and box recorders must exist before the click. The window and its form are shared
 * by the test functions and built anew around each run, with the stored settings cleared first.
 */
#include "app/mainwindow.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QUndoStack>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

// Lets a QVariant hold the series mode, which the tests need to read it back from the recorded
// signal arguments with value<FillMode>(). It has to stand before the first such use.
Q_DECLARE_METATYPE(FillMode)

// Doubles compared bit for bit, where QCOMPARE would let a rounding pass.
#define COMPARE_EXACTLY(actual, expected)                                                                          \
    QVERIFY2((actual) == (expected), qPrintable(QStringLiteral("%1 is not %2")                                      \
                                                        .arg(actual, 0, 'g', 17)                                   \
                                                        .arg(expected, 0, 'g', 17)))

// The dilution form and the concentration series it hands to the table.
class DilutionDefinerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase once at the start, init and cleanup around
    // each test function and around each row of its data. A slot ending in _data is no test
    // itself; it fills the table for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();
    void widgetTree();
    void untouchedApplyWritesDefaults();
    void series_data();
    void series();
    void exponentialFromZeroWarns();
    void applyShadesThePlate();
    void sortedByConcentrationStillPlateOrder();
    void volumesFollowTheApply();
    void unitsStayAsTyped_data();
    void unitsStayAsTyped();
    void numbersKeepSixDigits_data();
    void numbersKeepSixDigits();
    void countsTakeNoSeparator_data();
    void countsTakeNoSeparator();
    void everyFieldShownOnALaptop_data();
    void everyFieldShownOnALaptop();
    void highestAndFactor();
    void lastApplyComesBack_data();
    void lastApplyComesBack();

private:
    // Sets the two ends of the series and the kind of steps, linear or exponential; apply then
    // writes them.
    void setForm(double minVal, double maxVal, bool exponential);
    void apply();
    // types into a combo box or spin box as a user does, replacing its text,
    // and leaves it by the key
    void typeAndLeave(QWidget *editor, const QString &text, Qt::Key leaveBy);
    // Reads the wells in the order given, not in table order, so a caller decides what the
    // positions in the list mean.
    QList<double> concentrations(const QStringList &wells);

    // Owned by the test: made in init, deleted in cleanup. A test that replaces it must delete the
    // old window and leave the new one here, or cleanup deletes the wrong one.
    MainWindow *window = nullptr;
    // Borrowed from the window and gone with it, so it must be fetched again before it is used on
    // a replaced window.
    DilutionDefinerUi *ui = nullptr;
};

void DilutionDefinerTest::initTestCase()
{
    // Registers the compiled-in resources by hand, as Qt requires when they are linked in from a
    // static library. It runs before the first window is made.
    Q_INIT_RESOURCE(resources);
    // The signal spy records the series mode under its signature's name.
    qRegisterMetaType<FillMode>("FillMode");
}

void DilutionDefinerTest::init()
{
    // Each test starts as the very first run does, not from the last apply.
    QSettings().clear();
    window = PlateHarness::showMainWindow();
    // Taken after the window is made, since the form comes from it.
    ui = window->dilutionDefiner()->form();
}

void DilutionDefinerTest::cleanup()
{
    delete window;
}

void DilutionDefinerTest::setForm(double minVal, double maxVal, bool exponential)
{
    // The numbers go in as text. QString::number keeps six significant digits, so 12.5 or 100
    // passes unchanged, but a longer value would be rounded before it reached the form.
    PlateHarness::FormEntry entry;
    entry.minVal = QString::number(minVal);
    entry.maxVal = QString::number(maxVal);
    entry.exponential = exponential;
    PlateHarness::fillForm(ui, entry);
}

// Clicks the button as a user does, and callers read the plate straight afterwards, so the whole
// write must be done within the click. A test that expects a refusal creates its ModalBoxes before
// calling this.
void DilutionDefinerTest::apply()
{
    QTest::mouseClick(ui->applyButton, Qt::LeftButton);
}

void DilutionDefinerTest::typeAndLeave(QWidget *editor, const QString &text, Qt::Key leaveBy)
{
    // A combo box gives out its line edit, but a spin box keeps its accessor protected, so there
    // the line edit is found as a child. A combo box that is not editable has none and fails the
    // check below. That failure leaves only this helper; the calling test runs on.
    auto *combo = qobject_cast<QComboBox *>(editor);
    QLineEdit *line = combo ? combo->lineEdit() : editor->findChild<QLineEdit *>();
    QVERIFY(line);
    line->setFocus();
    line->selectAll();
    // Deletes the selected text before typing, so an empty text leaves the field empty. The
    // leaving key then makes the editor commit what it holds, which is the moment a text can be
    // altered or put back.
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, leaveBy);
}

QList<double> DilutionDefinerTest::concentrations(const QStringList &wells)
{
    QList<double> values;
    // An empty cell reads as 0 here, because an invalid QVariant converts to 0. Tests that must
    // tell an empty well from a concentration of 0 check isValid() on the cell instead.
    for (const QString &well : wells)
        values.append(PlateHarness::plateCell(window, well, PlateColumn::Concentration).toDouble());
    return values;
}

// Pins the names, texts, limits and starting values of the form. Other tests rely on them: they
// look fields up by object name and count on starting values such as a highest of 10 or one
// replicate. The starting values hold only because init cleared the settings.
void DilutionDefinerTest::widgetTree()
{
    DilutionDefiner *form = window->dilutionDefiner();
    QCOMPARE(form->objectName(), QStringLiteral("DilutionDefiner"));
    QCOMPARE(form->property("SelectionWidgetTitle").toString(), QStringLiteral("Form"));
    QCOMPARE(ui->replicatesSpinBox->objectName(), QStringLiteral("replicatesSpinBox"));
    QCOMPARE(ui->replicatesSpinBox->minimum(), 1);
    // as many as the largest plate has wells
    QCOMPARE(ui->replicatesSpinBox->maximum(), 1536);
    QCOMPARE(ui->replicatesSpinBox->value(), 1);
    QCOMPARE(ui->replicatesLabel->text(), QStringLiteral("Replicates"));
    QCOMPARE(ui->fillOrderComboBox->objectName(), QStringLiteral("fillOrderComboBox"));
    QCOMPARE(ui->fillOrderLabel->text(), QStringLiteral("Fill"));
    QCOMPARE(ui->fillOrderComboBox->count(), 2);
    QCOMPARE(ui->fillOrderComboBox->itemText(0), QStringLiteral("Row by row"));
    QCOMPARE(ui->fillOrderComboBox->itemText(1), QStringLiteral("Column by column"));
    QCOMPARE(ui->fillOrderComboBox->currentIndex(), 0);

    QCOMPARE(ui->applyButton->text(), QStringLiteral("Apply parameters to plate"));
    QCOMPARE(ui->calculateButton->text(), QStringLiteral("Calculate from plate data"));
    QCOMPARE(ui->totalVolumeLabel->text(), QStringLiteral("Final sample volume (per well)"));
    QCOMPARE(ui->outputUnitLabel->text(), QStringLiteral("Output units concentration"));
    QCOMPARE(ui->radioLog->text(), QStringLiteral("Exponential"));
    QCOMPARE(ui->radioLinear->text(), QStringLiteral("Linear"));
    QCOMPARE(ui->radioFactor->text(), QStringLiteral("Highest, factor"));
    QCOMPARE(ui->factorLabel->text(), QStringLiteral("Factor 1:"));
    QVERIFY(ui->radioLinear->isChecked());
    // The factor is for its own kind of steps only; the lowest is typed.
    QVERIFY(!ui->factorSpin->isEnabled());
    QVERIFY(!ui->minValueSpin->isReadOnly());

    // The very first run starts with these.
    QCOMPARE(ui->totalVolumeSpin->value(), 100.0);
    QCOMPARE(ui->totalVolumeSpin->maximum(), 999999.0);
    QCOMPARE(ui->quantitySpin->value(), 1000.0);
    QCOMPARE(ui->molarMassSpinBox->value(), 1.0);
    QCOMPARE(ui->molarMassSpinBox->maximum(), 1000000.0);
    QCOMPARE(ui->minValueSpin->value(), 0.0);
    QCOMPARE(ui->maxValueSpin->value(), 10.0);
    QCOMPARE(ui->factorSpin->value(), 3.0);

    auto items = [](QComboBox *combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    };
    // Both concentration boxes offer the same list in the same order, and its first entry, mg/ml,
    // is the one a fresh form shows. A reordered list would show up here.
    const QStringList units = {"mg/ml", "ug/ml", "ng/ml", "pg/ml", "ng/ul", "pg/ul", "pg/nl",
                               "M", "mM", "uM", "nM", "pM"};
    QCOMPARE(items(ui->unitsVolCombo), QStringList({"ml", "ul", "nl"}));
    QCOMPARE(items(ui->unitsConcCombo), units);
    QCOMPARE(items(ui->outputUnitCombo), units);
    QCOMPARE(ui->unitsConcCombo->currentText(), QStringLiteral("mg/ml"));
    QCOMPARE(ui->outputUnitCombo->currentText(), QStringLiteral("mg/ml"));
    QCOMPARE(ui->unitsVolCombo->currentText(), QStringLiteral("ml"));
    QVERIFY(ui->dilutionNameCombo->isEditable());
    QCOMPARE(ui->dilutionNameCombo->count(), 0);
}

void DilutionDefinerTest::untouchedApplyWritesDefaults()
{
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    // The spy must be connected before the click. Its recorded arguments are, in order, the series
    // mode, the lowest and the highest concentration.
    QSignalSpy emitted(window->dilutionDefiner(), &DilutionDefiner::calculateQuantitiesParams);
    apply();
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(emitted.first().at(0).value<FillMode>(), FillMode::Linear);
    QCOMPARE(emitted.first().at(1).toDouble(), 0.0);
    QCOMPARE(emitted.first().at(2).toDouble(), 10.0);

    // The form was not touched, so each selected well gets the starting values: a stock of 1000
    // mg/ml and a well volume of 100 ml. The three names are compared as strings, so an empty text
    // and a cell never written both pass.
    for (const QString &well : QStringList{"A1", "A2", "A3", "A4"}) {
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::DilutionName).toString(), QString());
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::Sample).toString(), QString());
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::Buffer).toString(), QString());
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::StockConcUnits).toString(), QStringLiteral("mg/ml"));
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::ConcUnits).toString(), QStringLiteral("mg/ml"));
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::WellVolume), QVariant(100.0));
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::VolumeUnits).toString(), QStringLiteral("ml"));
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::StockConc), QVariant(1000.0));
    }
    // A5 lies just beyond the drag, so a value there would mean the apply wrote outside the
    // selection.
    QVERIFY(!PlateHarness::plateCell(window, "A5", PlateColumn::WellVolume).isValid());
    // Each well keeps the molar mass of its series.
    const QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    QCOMPARE(plate->index(0, PlateColumn::Well).data(molarMassRole), QVariant(1.0));
}

// The drag starts at A1, so the last well sets the number of points n. Linear values follow min +
// k * (max - min) / (n - 1): from 0 to 10 over four wells, steps of 10/3. Exponential values
// multiply by (max / min)^(1 / (n - 1)): from 12.5 to 100 over four wells, the cube root of 8, so
// each doubles.
void DilutionDefinerTest::series_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<double>("minVal");
    QTest::addColumn<double>("maxVal");
    QTest::addColumn<bool>("exponential");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("linear 0 to 10") << "A4" << 0.0 << 10.0 << false << QList<double>{0, 10.0 / 3, 20.0 / 3, 10};
    QTest::newRow("exponential 12.5 to 100") << "A4" << 12.5 << 100.0 << true << QList<double>{12.5, 25, 50, 100};
    // A highest of 0 is accepted, unlike a lowest of 0: the ratio is 0, so the first well keeps 1
    // and the ones after it get 0.
    QTest::newRow("exponential 1 to 0 descends") << "A3" << 1.0 << 0.0 << true << QList<double>{1, 0, 0};
    QTest::newRow("linear descending") << "A3" << 9.0 << 1.0 << false << QList<double>{9, 5, 1};
    // With one well n - 1 is 0 and there is no step to work out, so the expected value is the
    // lowest for both kinds of steps.
    QTest::newRow("one well linear gets min") << "A1" << 3.0 << 8.0 << false << QList<double>{3};
    QTest::newRow("one well exponential gets min") << "A1" << 3.0 << 8.0 << true << QList<double>{3};
}

void DilutionDefinerTest::series()
{
    QFETCH(QString, last);
    QFETCH(double, minVal);
    QFETCH(double, maxVal);
    QFETCH(bool, exponential);
    QFETCH(QList<double>, expected);
    PlateHarness::dragOver(window->plateView(), "A1", last);
    setForm(minVal, maxVal, exponential);
    apply();
    // The selection table lists just the dragged wells, so its length shows that the selection
    // matches the row's expectation. That check also keeps the index loop below within both lists.
    const QStringList wells = PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well);
    QCOMPARE(wells.size(), expected.size());
    const QList<double> actual = concentrations(wells);
    // Compared with a small tolerance, because thirds and roots may round differently in the last
    // digits from the constants written in the data.
    for (int k = 0; k < expected.size(); ++k)
        QVERIFY2(qAbs(actual.at(k) - expected.at(k)) < 1e-12, qPrintable(QString::number(actual.at(k))));
    QVERIFY(!PlateHarness::plateCell(window, "B1", PlateColumn::Concentration).isValid());
}

// Exponential steps multiply from the lowest value, and 0 multiplied stays 0, so this form must be
// refused with a message and no signal.
void DilutionDefinerTest::exponentialFromZeroWarns()
{
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    setForm(0, 10, true);
    QSignalSpy emitted(window->dilutionDefiner(), &DilutionDefiner::calculateQuantitiesParams);
    ModalBoxes boxes;
    apply();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Oooops!"));
    QCOMPARE(boxes.boxes.first().text, QStringLiteral("Can not start with zero with the log option"));
    QCOMPARE(emitted.count(), 0);
    // A refused apply writes nothing at all.
    for (int column = PlateColumn::DilutionName; column < PlateColumn::Count; ++column)
        QVERIFY(!PlateHarness::plateCell(window, "A1", column).isValid());

    // Correcting the one field is enough: the selection and the other entries outlive the refusal.
    // The box count is still 1 after the second apply, which shows that no further message came
    // up.
    PlateHarness::typeInto(ui->minValueSpin, "0.01");
    apply();
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(emitted.first().at(0).value<FillMode>(), FillMode::Exponential);
    QCOMPARE(boxes.boxes.size(), 1);
}

void DilutionDefinerTest::applyShadesThePlate()
{
    PlateHarness::dragOver(window->plateView(), "B1", "B4");
    PlateHarness::typeInto(ui->dilutionNameCombo, "serial");
    setForm(12.5, 100, true);
    apply();
    // Wells are numbered row by row from 0, twelve to a row on this plate, so B1 to B4 are 12 to
    // 15 and A1 is 0.
    const PlateItem *plate = window->plateView()->plate();
    // 1:2 steps, evenly on a logarithmic scale, the lowest a step above white
    QCOMPARE(plate->look(12).fillLevel, 25.0);
    // Four points share the scale in equal steps of 25. B2 holds 25, one doubling above the
    // lowest, so it stands on the second step at 50; B4 holds the highest and reaches 100.
    QCOMPARE(plate->look(13).fillLevel, 50.0);
    QCOMPARE(plate->look(15).fillLevel, 100.0);
    const QString unit = PlateHarness::plateCell(window, "B4", PlateColumn::ConcUnits).toString();
    QCOMPARE(plate->look(15).wellLabel, QStringLiteral("100 ") + unit);
    // A1 was not selected and has no concentration, so it stays at level 0, below the 25 that the
    // lowest filled well gets.
    QCOMPARE(plate->look(0).fillLevel, 0.0);
}

// Applies a series while the table is sorted by the very column being written, so rows may change
// places during the write. The values must follow the order of the wells on the plate, not that of
// the rows.
void DilutionDefinerTest::sortedByConcentrationStillPlateOrder()
{
    QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    const QList<double> before = {5, 7, 1, 3};
    for (int row = 0; row < 4; ++row)
        plate->setData(plate->index(row, PlateColumn::Concentration), before.at(row));
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    // The user sorts the table by Concentration, descending, with two header clicks.
    QHeaderView *header = window->selectionWidget()->tableView()->horizontalHeader();
    // Aims five pixels inside the section, away from its edge, where a press would start resizing
    // the column instead of sorting.
    const QPoint concentrationHeader(header->sectionViewportPosition(PlateColumn::Concentration) + 5,
                                     header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, concentrationHeader);
    // The first click may sort either way, so a second one follows only if the order is not yet
    // descending.
    if (header->sortIndicatorOrder() != Qt::DescendingOrder)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, concentrationHeader);
    // Confirms that the table really is out of plate order before the apply: the values 7, 5, 3, 1
    // belong to A2, A1, A4, A3.
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({"A2", "A1", "A4", "A3"}));

    setForm(10, 40, false);
    apply();
    // Filling in table order would have given A2 the 10 and A1 the 20. The units are checked next,
    // since a row that moved during the write could have been passed over.
    QCOMPARE(concentrations({"A1", "A2", "A3", "A4"}), QList<double>({10, 20, 30, 40}));
    for (const QString &well : QStringList{"A1", "A2", "A3", "A4"})
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::VolumeUnits).toString(), QStringLiteral("ml"));
}

void DilutionDefinerTest::volumesFollowTheApply()
{
    PlateHarness::dragOver(window->plateView(), "C1", "C2");
    PlateHarness::typeInto(ui->unitsVolCombo, "ul");
    PlateHarness::typeInto(ui->unitsConcCombo, "ng/ul");
    PlateHarness::typeInto(ui->outputUnitCombo, "ng/ul");
    setForm(10, 20, false);
    apply();
    // The stock volume is the well volume times target over stock. With 100 ul wells and a stock
    // of 1000 ng/ul, 10 ng/ul takes 100 * 10 / 1000 = 1 ul and leaves 99 ul of buffer; 20 ng/ul
    // takes 2 and leaves 98.
    QCOMPARE(PlateHarness::plateCell(window, "C1", PlateColumn::StockVolume).toDouble(), 1.0);
    QCOMPARE(PlateHarness::plateCell(window, "C1", PlateColumn::BufferVolume).toDouble(), 99.0);
    QCOMPARE(PlateHarness::plateCell(window, "C2", PlateColumn::StockVolume).toDouble(), 2.0);
    QCOMPARE(PlateHarness::plateCell(window, "C2", PlateColumn::BufferVolume).toDouble(), 98.0);
}

void DilutionDefinerTest::unitsStayAsTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leaveBy");
    QTest::addColumn<int>("column");
    // Empty for a unit that is accepted, otherwise the full text of the message box.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("kept"); // what the plate keeps, where not the unit as typed
    const QString knownConcentrations =
            "Known concentration units: a mass (g, mg, ug, ng, pg) per a volume (L, ml, ul, nl, pl), such as "
            "ng/ul, or a molar unit (M, mM, uM, nM, pM).";
    // Kept as plain ints because Qt Test insists that a value has the type its column was declared
    // with. The test casts the key back to Qt::Key.
    const int tab = Qt::Key_Tab;
    const int enter = Qt::Key_Return;
    const int stock = PlateColumn::StockConcUnits;
    const int series = PlateColumn::ConcUnits;
    const int volume = PlateColumn::VolumeUnits;
    // "M" once became "mg/ml", a thousand times another unit.
    QTest::newRow("stock M") << "unitsConcCombo" << "M" << tab << stock << QString() << QString();
    QTest::newRow("stock M, Enter") << "unitsConcCombo" << "M" << enter << stock << QString() << QString();
    QTest::newRow("stock mM") << "unitsConcCombo" << "mM" << tab << stock << QString() << QString();
    QTest::newRow("stock uM, Enter") << "unitsConcCombo" << "uM" << enter << stock << QString() << QString();
    QTest::newRow("stock ug/ul, not offered") << "unitsConcCombo" << "ug/ul" << tab << stock << QString() << QString();
    QTest::newRow("stock mg/L, not offered") << "unitsConcCombo" << "mg/L" << enter << stock << QString() << QString();
    QTest::newRow("series M") << "outputUnitCombo" << "M" << tab << series << QString() << QString();
    QTest::newRow("series nM, Enter") << "outputUnitCombo" << "nM" << enter << series << QString() << QString();
    QTest::newRow("series pg/ul") << "outputUnitCombo" << "pg/ul" << tab << series << QString() << QString();
    QTest::newRow("volume ul") << "unitsVolCombo" << "ul" << tab << volume << QString() << QString();
    QTest::newRow("volume L, not offered") << "unitsVolCombo" << "L" << tab << volume << QString() << QString();
    QTest::newRow("volume pl, Enter") << "unitsVolCombo" << "pl" << enter << volume << QString() << QString();
    // Case makes a unit: these are none, and no item is put in their place.
    QTest::newRow("stock MG/ML") << "unitsConcCombo" << "MG/ML" << tab << stock
                                 << "The stock unit \"MG/ML\" is not known. " + knownConcentrations << QString();
    QTest::newRow("stock Mg/ml, Enter") << "unitsConcCombo" << "Mg/ml" << enter << stock
                                        << "The stock unit \"Mg/ml\" is not known. " + knownConcentrations << QString();
    QTest::newRow("series um") << "outputUnitCombo" << "um" << tab << series
                               << "The series unit \"um\" is not known. " + knownConcentrations << QString();
    QTest::newRow("volume UL, Enter") << "unitsVolCombo" << "UL" << enter << volume
                                      << "The volume unit \"UL\" is not known. Known volume units: L, ml, ul, nl, pl." << QString();
    QTest::newRow("volume l") << "unitsVolCombo" << "l" << tab << volume
                              << "The volume unit \"l\" is not known. Known volume units: L, ml, ul, nl, pl." << QString();
    // Other spellings of known units are kept as the program spells them.
    QTest::newRow("volume uL") << "unitsVolCombo" << "uL" << tab << volume << QString() << "ul";
    QTest::newRow("volume mL, Enter") << "unitsVolCombo" << "mL" << enter << volume << QString() << "ml";
    QTest::newRow("volume nL") << "unitsVolCombo" << "nL" << tab << volume << QString() << "nl";
    QTest::newRow("volume \u00b5l") << "unitsVolCombo" << QStringLiteral("\u00b5l") << tab << volume << QString()
                                  << "ul";
    QTest::newRow("volume \u00b5L") << "unitsVolCombo" << QStringLiteral("\u00b5L") << tab << volume << QString()
                                  << "ul";
    QTest::newRow("series \u00b5M") << "outputUnitCombo" << QStringLiteral("\u00b5M") << tab << series << QString()
                                  << "uM";
    QTest::newRow("stock \u00b5g/ml") << "unitsConcCombo" << QStringLiteral("\u00b5g/ml") << tab << stock
                                    << QString() << "ug/ml";
    QTest::newRow("stock ug/mL") << "unitsConcCombo" << "ug/mL" << tab << stock << QString() << "ug/ml";
}

// A unit box keeps exactly the unit typed and the apply writes it; what is
// no unit is refused by name and nothing is written.
void DilutionDefinerTest::unitsStayAsTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, leaveBy);
    QFETCH(int, column);
    QFETCH(QString, refusal);
    QFETCH(QString, kept);
    auto *combo = window->dilutionDefiner()->findChild<QComboBox *>(box);
    QVERIFY(combo);
    PlateHarness::dragOver(window->plateView(), "A1", "A2");
    // An editable combo box by default completes and matches its items without regard to case, and
    // leaving it can put an item in place of the text. That is why the rows leave by both Tab and
    // Enter.
    typeAndLeave(combo, typed, Qt::Key(leaveBy));
    // The box shows the text as typed in every row, even for a unit that is refused or spelled
    // another way on the plate. Respelling and refusal show only in the outcome of the apply.
    QCOMPARE(combo->currentText(), typed);

    ModalBoxes boxes;
    apply();
    if (refusal.isEmpty()) {
        QVERIFY(boxes.boxes.isEmpty());
        for (const QString &well : QStringList{"A1", "A2"})
            QCOMPARE(PlateHarness::plateCell(window, well, column).toString(), kept.isEmpty() ? typed : kept);
    } else {
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, refusal);
        // A single unknown unit stops the apply, so the column of the refused unit stays empty.
        QVERIFY(!PlateHarness::plateCell(window, "A1", column).isValid());
    }
}

void DilutionDefinerTest::numbersKeepSixDigits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // 10 / 3^7, the lowest of 8 points 1:3 from 10, once cut to 0.004572.
    QTest::newRow("lowest of 1:3 over 8 points") << "minValueSpin" << "0.004572473708" << 0.00457247 << "0.00457247";
    // Six significant digits are kept, not six decimals: 123456789 becomes 123457000. Small values
    // follow the same rule, and the field shows them in full without an exponent.
    QTest::newRow("nine digits") << "maxValueSpin" << "123456789" << 123457000.0 << "123457000";
    QTest::newRow("1e-9 as an exponent") << "minValueSpin" << "1e-9" << 1e-9 << "0.000000001";
    QTest::newRow("1e-9 in full") << "maxValueSpin" << "0.000000001" << 1e-9 << "0.000000001";
    QTest::newRow("eight digits near 1e-9") << "quantitySpin" << "0.0000000012345678" << 1.23457e-9
                                            << "0.00000000123457";
    QTest::newRow("1e9") << "quantitySpin" << "1e9" << 1e9 << "1000000000";
    QTest::newRow("six digits stay") << "maxValueSpin" << "12.3456" << 12.3456 << "12.3456";
    QTest::newRow("well volume") << "totalVolumeSpin" << "33.3333333" << 33.3333 << "33.3333";
    QTest::newRow("molar mass") << "molarMassSpinBox" << "123.456789" << 123.457 << "123.457";
    // A comma is a decimal point as much as a point is; a second separator is no number.
    QTest::newRow("a decimal comma") << "maxValueSpin" << "1,5" << 1.5 << "1.5";
    QTest::newRow("a decimal comma in the well volume") << "totalVolumeSpin" << "12,25" << 12.25 << "12.25";
    QTest::newRow("a decimal comma before an exponent") << "quantitySpin" << "2,5e-3" << 0.0025 << "0.0025";
    // Text that is no number is refused as it is typed.
    QTest::newRow("a letter is dropped") << "maxValueSpin" << "1x5" << 15.0 << "15";
    // The letters are refused, so the emptied field is left with nothing in it and goes back to
    // 10, the highest a fresh form starts with.
    QTest::newRow("no number keeps the value") << "maxValueSpin" << "abc" << 10.0 << "10";
}

void DilutionDefinerTest::numbersKeepSixDigits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    auto *spin = window->dilutionDefiner()->findChild<QDoubleSpinBox *>(field);
    QVERIFY(spin);
    typeAndLeave(spin, typed, Qt::Key_Tab);
    // Has to be the very double that the rounded decimal stands for; a value that rounding
    // arithmetic left one bit off would fail.
    COMPARE_EXACTLY(spin->value(), value);
    QCOMPARE(spin->text(), shown);
    QVERIFY(spin->toolTip().isEmpty());
}

// A count typed with a comma or a point must be neither joined into a larger number nor cut at the
// separator: 1,5 gives neither 15 nor a rounded value. The field returns to its starting value, 1
// for replicates and 0 for controls.
void DilutionDefinerTest::countsTakeNoSeparator_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("replicates 12") << "replicatesSpinBox" << "12" << 12;
    // Once read as 15, a group separator taken away.
    QTest::newRow("replicates 1,5 keep the count they had") << "replicatesSpinBox" << "1,5" << 1;
    QTest::newRow("replicates 1.5 keep the count they had") << "replicatesSpinBox" << "1.5" << 1;
    QTest::newRow("controls 1,000 keep the count they had") << "controlsSpinBox" << "1,000" << 0;
}

void DilutionDefinerTest::countsTakeNoSeparator()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, value);
    auto *spin = window->dilutionDefiner()->findChild<QSpinBox *>(field);
    QVERIFY(spin);
    typeAndLeave(spin, typed, Qt::Key_Tab);
    QCOMPARE(spin->value(), value);
    // The text is checked as well as the value, so the rejected entry may not linger in the field.
    QCOMPARE(spin->text(), QString::number(value));
}

// A window laid out before its first show and one resized afterwards can end up with different
// dock sizes, so both ways are tried.
void DilutionDefinerTest::everyFieldShownOnALaptop_data()
{
    QTest::addColumn<bool>("shownAtThatSize");
    QTest::newRow("resized once shown") << false;
    QTest::newRow("shown at that size") << true;
}

// On a 1366 x 768 screen the docks as they start show every label, field
// and button of the form whole, with no scrolling.
void DilutionDefinerTest::everyFieldShownOnALaptop()
{
    QFETCH(bool, shownAtThatSize);
    if (shownAtThatSize) {
        // Replaces the window from init; cleanup will delete the new one. The checks below reach
        // the form through window, not through ui, which was fetched from the first window.
        delete window;
        window = new MainWindow;
        window->resize(1366, 768);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    } else {
        window->resize(1366, 768);
    }
    // A resize may take effect only after events are processed, so the size is waited for. It also
    // fails if the window's minimum size is larger than the screen, since the window then never
    // gets this small.
    QTRY_COMPARE(window->size(), QSize(1366, 768));
    DilutionDefiner *form = window->dilutionDefiner();
    QWidget *viewport = form->parentWidget();
    QVERIFY(qobject_cast<QScrollArea *>(viewport->parentWidget()));
    // The part of the form that can be seen, moved into the form's own coordinates. The geometry
    // of its direct children is in those coordinates too, so the two can be compared.
    const QRect visible(form->mapFrom(viewport, QPoint(0, 0)), viewport->size());
    // Direct children only: the line edit inside a spin box has its geometry relative to the spin
    // box and would be compared wrongly.
    const QList<QWidget *> fields = form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Guards the loop, which would pass without checking anything if the fields were not found.
    QVERIFY(fields.size() > 20);
    for (QWidget *field : fields) {
        QVERIFY2(field->isVisible(), qPrintable(field->objectName()));
        QVERIFY2(visible.contains(field->geometry()), qPrintable(field->objectName()));
        // A field can lie inside the visible part and still be squeezed until its text is cut off,
        // so its width is checked against the least it needs.
        QVERIFY2(field->width() >= field->minimumSizeHint().width(), qPrintable(field->objectName()));
    }
}

// 8 points 1:3 from 10 uM in triplicate, as a lab writes a dose-response.
void DilutionDefinerTest::highestAndFactor()
{
    PlateHarness::typeInto(ui->outputUnitCombo, "uM");
    PlateHarness::typeInto(ui->maxValueSpin, "10");
    // Clicks near the left edge, on the button's indicator. The default is the centre of the
    // widget, which can fall beyond the label of a wide radio button and miss it.
    QTest::mouseClick(ui->radioFactor, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // With this kind of steps the lowest is worked out from the highest, the factor and the number
    // of points, so it can no longer be typed.
    QVERIFY(ui->minValueSpin->isReadOnly());
    QVERIFY(ui->factorSpin->isEnabled());
    PlateHarness::typeInto(ui->factorSpin, "3");
    // The lowest follows the wells selected and the replicates.
    PlateHarness::dragOver(window->plateView(), "A1", "C8");
    QCOMPARE(window->selectionWidget()->proxyModel()->rowCount(), 24);
    // With one replicate, 24 wells are 24 points and 23 steps, so the lowest is 10 / 3^23. Three
    // replicates below make 8 points and 7 steps, 10 / 3^7 = 10 / 2187. A derived lowest keeps its
    // full precision, where a typed one is rounded to six digits.
    COMPARE_EXACTLY(ui->minValueSpin->value(), 10 / 94143178827.0);
    PlateHarness::typeInto(ui->replicatesSpinBox, "3");
    COMPARE_EXACTLY(ui->minValueSpin->value(), 10 / 2187.0);

    QSignalSpy emitted(window->dilutionDefiner(), &DilutionDefiner::calculateQuantitiesParams);
    apply();
    QCOMPARE(emitted.count(), 1);
    // The factor is turned into its two ends before the signal: it goes out as an exponential
    // series from 10 / 2187 to 10.
    QCOMPARE(emitted.first().at(0).value<FillMode>(), FillMode::Exponential);
    COMPARE_EXACTLY(emitted.first().at(1).toDouble(), 10 / 2187.0);
    COMPARE_EXACTLY(emitted.first().at(2).toDouble(), 10.0);
    QCOMPARE(window->undoStack()->undoText(), QStringLiteral("Apply to 24 wells"));

    // Row by row: A1 A2 A3 hold the lowest, ..., C6 C7 C8 the highest.
    QStringList wells;
    // Lists the wells in the order of a row by row fill, so that the position in the list is the
    // position in the series.
    for (const QString &row : QStringList{"A", "B", "C"}) {
        for (int column = 1; column <= 8; ++column)
            wells.append(row + QString::number(column));
    }
    const QList<double> filled = concentrations(wells);
    COMPARE_EXACTLY(filled.first(), 10 / 2187.0);
    COMPARE_EXACTLY(filled.last(), 10.0);
    // Point p takes positions 3p to 3p + 2. Point 2 is at 6, 7 and 8, which are A7, A8 and B1, so
    // replicates run on across the end of a row. They must be identical, while the ratio between
    // points is allowed a rounding error.
    for (int point = 0; point < 8; ++point) {
        for (int replicate = 1; replicate < 3; ++replicate)
            COMPARE_EXACTLY(filled.at(3 * point + replicate), filled.at(3 * point));
        if (point > 0) {
            const double ratio = filled.at(3 * point) / filled.at(3 * point - 3);
            QVERIFY2(qAbs(ratio - 3) < 1e-12, qPrintable(QString::number(ratio, 'g', 17)));
        }
    }
    for (const QString &well : qAsConst(wells))
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::ConcUnits).toString(), QStringLiteral("uM"));
}

void DilutionDefinerTest::lastApplyComesBack_data()
{
    // The object name of the radio button to click. A null factor means that none is typed and the
    // lowest stays as entered.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("factor");
    QTest::newRow("exponential") << "radioLog" << QString();
    QTest::newRow("highest, factor") << "radioFactor" << "2.5";
}

// A new form, as the next run makes it, starts with the entries of the last
// apply; an apply that was refused is none.
void DilutionDefinerTest::lastApplyComesBack()
{
    QFETCH(QString, steps);
    QFETCH(QString, factor);
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    // The example supplies the names, the volume unit and the range from 12.5 to 100. The entries
    // changed below differ from a fresh form's starting values, so finding them later proves that
    // they were stored.
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.volume = "250";
    entry.stock = "5";
    entry.stockUnit = "mM";
    entry.seriesUnit = "uM";
    entry.molarMass = "300";
    PlateHarness::fillForm(ui, entry);
    // Clicked after the form is filled, because the entry carries a kind of steps as well and
    // would otherwise override this choice.
    QTest::mouseClick(window->dilutionDefiner()->findChild<QRadioButton *>(steps), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    if (!factor.isNull())
        PlateHarness::typeInto(ui->factorSpin, factor);
    PlateHarness::typeInto(ui->replicatesSpinBox, "2");
    ui->fillOrderComboBox->setFocus();
    QTest::keyClick(ui->fillOrderComboBox, Qt::Key_Down);
    QCOMPARE(ui->fillOrderComboBox->currentIndex(), 1);
    apply();
    QCOMPARE(window->undoStack()->undoText(), QStringLiteral("Apply to 4 wells"));
    // Read while the first window still exists. In the factor row, four wells in duplicate make
    // two points one step apart, so the lowest is 100 / 2.5 = 40.
    const double minValue = ui->minValueSpin->value();
    // Kept on disk once the user pauses, not only when the window ends.
    QTRY_COMPARE(QSettings().value(QStringLiteral("form/dilutionName")).toString(), QStringLiteral("Lysozyme"));

    // Changes the name along with a unit that is not known, so that the apply is refused. If a
    // refused apply were stored, the next form would come up with this name.
    PlateHarness::typeInto(ui->dilutionNameCombo, "refused");
    PlateHarness::typeInto(ui->unitsVolCombo, "UL");
    ModalBoxes boxes;
    apply();
    QCOMPARE(boxes.boxes.size(), 1);

    // Stands for ending the program and starting it again. The settings are not cleared in
    // between, since init does not run here, and the form pointer has to be fetched anew from the
    // second window.
    delete window;
    window = PlateHarness::showMainWindow();
    ui = window->dilutionDefiner()->form();
    QCOMPARE(ui->dilutionNameCombo->currentText(), QStringLiteral("Lysozyme"));
    QCOMPARE(ui->sampleNameCombo->currentText(), QStringLiteral("Lysozyme"));
    QCOMPARE(ui->bufferNameCombo->currentText(), QStringLiteral("PBS"));
    QCOMPARE(ui->totalVolumeSpin->value(), 250.0);
    QCOMPARE(ui->unitsVolCombo->currentText(), QStringLiteral("ul"));
    QCOMPARE(ui->quantitySpin->value(), 5.0);
    QCOMPARE(ui->unitsConcCombo->currentText(), QStringLiteral("mM"));
    QCOMPARE(ui->molarMassSpinBox->value(), 300.0);
    QCOMPARE(ui->maxValueSpin->value(), 100.0);
    QCOMPARE(ui->outputUnitCombo->currentText(), QStringLiteral("uM"));
    QVERIFY(window->dilutionDefiner()->findChild<QRadioButton *>(steps)->isChecked());
    QCOMPARE(ui->replicatesSpinBox->value(), 2);
    QCOMPARE(ui->fillOrderComboBox->currentIndex(), 1);
    // A typed lowest comes back as it was. With a factor it is the factor that comes back, and the
    // lowest is again read-only, as it depends on the wells selected.
    if (factor.isNull()) {
        QCOMPARE(ui->minValueSpin->value(), 12.5);
        QVERIFY(!ui->minValueSpin->isReadOnly());
    } else {
        QCOMPARE(ui->factorSpin->value(), 2.5);
        QVERIFY(ui->factorSpin->isEnabled());
        QVERIFY(ui->minValueSpin->isReadOnly());
        QCOMPARE(minValue, 40.0);
    }
}

// Makes the QApplication that the widgets need and runs the test slots. The include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DilutionDefinerTest)
#include "tst_dilutiondefiner.moc"
