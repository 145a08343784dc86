#include "app/mainwindow.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/legenditem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

// A dose-response in a vehicle with its controls, entered through the form
// as a person does: the controls show in the table, the legend gives the
// series' range, the procedure makes the diluents first, and the plan can
// be pipetted.
class VehicleInWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void doseResponseWithControls();
};

void VehicleInWindowTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QSettings().clear();
}

// 10 uM down by 1:3 over 8 points in triplicate, down the columns of A1 to
// C9, from a 10 mM stock in DMSO at 0.5% in 50 ul wells: column 9 holds
// the three controls.
void VehicleInWindowTest::doseResponseWithControls()
{
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    PlateHarness::dragOver(window->plateView(), "A1", "C9");
    DilutionDefinerUi *form = window->dilutionDefiner()->form();
    PlateHarness::FormEntry entry;
    entry.dilution = entry.sample = "Compound 7";
    entry.buffer = "PBS";
    entry.stock = "10";
    entry.stockUnit = "mM";
    entry.volume = "50";
    entry.volumeUnit = "ul";
    entry.seriesUnit = "uM";
    entry.maxVal = "10";
    entry.molarMass = "300";
    PlateHarness::fillForm(form, entry);
    QTest::mouseClick(form->radioFactor, Qt::LeftButton);
    PlateHarness::typeInto(form->factorSpin, "3");
    PlateHarness::typeInto(form->vehicleCombo, "DMSO");
    PlateHarness::typeInto(form->vehicleInWellsSpin, "0.5");
    PlateHarness::typeInto(form->replicatesSpinBox, "3");
    PlateHarness::typeInto(form->controlsSpinBox, "3");
    form->fillOrderComboBox->setFocus();
    QTest::keyClick(form->fillOrderComboBox, Qt::Key_Down);
    QCOMPARE(form->fillOrderComboBox->currentText(), QStringLiteral("Column by column"));
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));

    const QAbstractItemModel *table = window->selectionWidget()->proxyModel();
    QCOMPARE(table->headerData(PlateColumn::Role, Qt::Horizontal).toString(), QStringLiteral("Role"));
    QStringList controls;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->index(row, PlateColumn::Role).data().toString() == QLatin1String("control")) {
            controls.append(table->index(row, PlateColumn::Well).data().toString());
            QCOMPARE(table->index(row, PlateColumn::Concentration).data().toDouble(), 0.0);
        }
        QCOMPARE(table->index(row, PlateColumn::Vehicle).data().toString(), QStringLiteral("DMSO"));
        QCOMPARE(table->index(row, PlateColumn::VehicleInWells).data().toDouble(), 0.5);
    }
    QCOMPARE(controls, QStringList({"A9", "B9", "C9"}));
    QCOMPARE(PlateHarness::plateCell(window, "A8", PlateColumn::Concentration).toDouble(), 10.0);

    // The legend spans the series' own concentrations, 10 uM / 3^7 =
    // 0.00457 uM up to 10 uM: the controls' 0 is no step of it, but their
    // ring is explained.
    const LegendItem *legend = window->plateView()->legend();
    QCOMPARE(legend->seriesCount(), 1);
    QCOMPARE(legend->seriesText(0), QStringLiteral("Compound 7: 0.00457 uM to 10.0 uM, log scale"));
    QVERIFY(legend->showsControlMark());

    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    const QString procedure = window->textEdit()->toPlainText();
    QVERIFY2(procedure.startsWith("Prepare the diluent for the mix ("), qPrintable(procedure));
    QVERIFY2(procedure.contains("\nPrepare the diluent for the wells (0.5% DMSO): mix "), qPrintable(procedure));
    QVERIFY2(procedure.endsWith("27.)Pipette 50ulof the diluent for the wells to well C9"), qPrintable(procedure));
    PlateHarness::waitForChecks(window);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("All volumes can be pipetted"));
    delete window;
}

QTEST_MAIN(VehicleInWindowTest)
#include "tst_vehicleinwindow.moc"
