#include "app/mainwindow.h"
#include "core/model.h"
#include "core/modqsortproxymodel.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

// The dilution form and the concentration series it hands to the table.
class DilutionDefinerTest : public QObject
{
    Q_OBJECT

private slots:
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

private:
    void setForm(double minVal, double maxVal, bool exponential);
    void apply();
    QList<double> concentrations(const QStringList &wells);

    MainWindow *window = nullptr;
    DilutionDefinerUi *ui = nullptr;
};

void DilutionDefinerTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // The signal spy records the series mode under its signature's name.
    qRegisterMetaType<byte>("byte");
}

void DilutionDefinerTest::init()
{
    window = PlateHarness::showMainWindow();
    ui = window->dilutionDefiner->ui.get();
}

void DilutionDefinerTest::cleanup()
{
    delete window;
}

void DilutionDefinerTest::setForm(double minVal, double maxVal, bool exponential)
{
    PlateHarness::FormEntry entry;
    entry.minVal = QString::number(minVal);
    entry.maxVal = QString::number(maxVal);
    entry.exponential = exponential;
    PlateHarness::fillForm(ui, entry);
}

void DilutionDefinerTest::apply()
{
    QTest::mouseClick(ui->applyButton, Qt::LeftButton);
}

QList<double> DilutionDefinerTest::concentrations(const QStringList &wells)
{
    QList<double> values;
    for (const QString &well : wells)
        values.append(PlateHarness::plateCell(window, well, PlateColumn::Concentration).toDouble());
    return values;
}

void DilutionDefinerTest::widgetTree()
{
    DilutionDefiner *form = window->dilutionDefiner;
    QCOMPARE(form->objectName(), QStringLiteral("DilutionDefiner"));
    QCOMPARE(form->minimumWidth(), 320);
    QCOMPARE(form->property("SelectionWidgetTitle").toString(), QStringLiteral("Form"));
    // The two buttons and the two boxes keep their place and height and grow
    // only to fit the font, so that no text is cut.
    for (QPushButton *button : {ui->applyButton, ui->calculateButton}) {
        QCOMPARE(button->height(), 23);
        QCOMPARE(button->width(), qMax(171, button->sizeHint().width()));
    }
    QCOMPARE(ui->applyButton->pos(), QPoint(10, 340));
    QCOMPARE(ui->calculateButton->pos(), QPoint(10, 380));
    QCOMPARE(ui->layoutWidget->pos(), QPoint(10, 10));
    QCOMPARE(ui->layoutWidget->height(), 231);
    QVERIFY(ui->layoutWidget->width() >= 311);
    QVERIFY(ui->layoutWidget->width() >= ui->layoutWidget->sizeHint().width());
    QCOMPARE(ui->verticalLayoutWidget->pos(), QPoint(10, 260));
    QCOMPARE(ui->verticalLayoutWidget->height(), 81);
    QVERIFY(ui->verticalLayoutWidget->width() >= 281);
    QVERIFY(form->sizeHint().width() > ui->layoutWidget->geometry().right());
    const QObjectList stack = form->children();
    QList<QObject *> placed;
    for (QObject *child : stack) {
        if (child->isWidgetType())
            placed.append(child);
    }
    QCOMPARE(placed, QList<QObject *>({ui->layoutWidget, ui->calculateButton, ui->verticalLayoutWidget,
                                       ui->applyButton, ui->replicatesWidget}));
    // The replicates sit below the buttons, leaving the rest where it was.
    QCOMPARE(ui->replicatesWidget->pos(), QPoint(10, 420));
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
    QCOMPARE(ui->label_7->text(), QStringLiteral("Final sample volume (per well)"));
    QCOMPARE(ui->label_12->text(), QStringLiteral("Output units concentration"));
    QCOMPARE(ui->radioLog->text(), QStringLiteral("Exponential"));
    QVERIFY(ui->radioLinear->isChecked());

    QCOMPARE(ui->totalVolumeSpin->value(), 100.0);
    QCOMPARE(ui->totalVolumeSpin->maximum(), 999999.0);
    QCOMPARE(ui->quantitySpin->value(), 1000.0);
    QCOMPARE(ui->molarMassSpinBox->value(), 1.0);
    QCOMPARE(ui->molarMassSpinBox->maximum(), 1000000.0);
    QCOMPARE(ui->minValueSpin->value(), 0.0);
    QCOMPARE(ui->maxValueSpin->value(), 10.0);
    QCOMPARE(ui->minValueSpin->decimals(), 6);
    QCOMPARE(ui->maxValueSpin->decimals(), 6);
    QCOMPARE(ui->quantitySpin->decimals(), 6);

    auto items = [](QComboBox *combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    };
    const QStringList units = {"mg/ml", "ug/ml", "ng/ml", "pg/ml", "ng/ul", "pg/ul", "pg/nl",
                               "M", "mM", "uM", "nM", "pM"};
    QCOMPARE(items(ui->unitsVolCombo), QStringList({"ml", "ul", "nl"}));
    QCOMPARE(items(ui->unitsConcCombo), units);
    QCOMPARE(items(ui->outputUnitCombo), units);
    QVERIFY(ui->dilutionNameCombo->isEditable());
    QCOMPARE(ui->dilutionNameCombo->count(), 0);
}

void DilutionDefinerTest::untouchedApplyWritesDefaults()
{
    PlateHarness::dragOver(window->plateView, "A1", "A4");
    QSignalSpy emitted(window->dilutionDefiner, &DilutionDefiner::calculateQuantitiesParams);
    apply();
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(emitted.first().at(0).value<byte>(), byte(1));
    QCOMPARE(emitted.first().at(1).toDouble(), 0.0);
    QCOMPARE(emitted.first().at(2).toDouble(), 10.0);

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
    QVERIFY(!PlateHarness::plateCell(window, "A5", PlateColumn::WellVolume).isValid());
    QCOMPARE(window->selectionWidget->proxyModel->concUnit, QStringLiteral("mg/ml"));
    QCOMPARE(window->selectionWidget->proxyModel->molarMass, 1.0);
}

void DilutionDefinerTest::series_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<double>("minVal");
    QTest::addColumn<double>("maxVal");
    QTest::addColumn<bool>("exponential");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("linear 0 to 10") << "A4" << 0.0 << 10.0 << false << QList<double>{0, 10.0 / 3, 20.0 / 3, 10};
    QTest::newRow("exponential 12.5 to 100") << "A4" << 12.5 << 100.0 << true << QList<double>{12.5, 25, 50, 100};
    QTest::newRow("exponential 1 to 0 descends") << "A3" << 1.0 << 0.0 << true << QList<double>{1, 0, 0};
    QTest::newRow("linear descending") << "A3" << 9.0 << 1.0 << false << QList<double>{9, 5, 1};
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
    PlateHarness::dragOver(window->plateView, "A1", last);
    setForm(minVal, maxVal, exponential);
    apply();
    const QStringList wells = PlateHarness::columnTexts(window->selectionWidget->proxyModel, PlateColumn::Well);
    QCOMPARE(wells.size(), expected.size());
    const QList<double> actual = concentrations(wells);
    for (int k = 0; k < expected.size(); ++k)
        QVERIFY2(qAbs(actual.at(k) - expected.at(k)) < 1e-12, qPrintable(QString::number(actual.at(k))));
    QVERIFY(!PlateHarness::plateCell(window, "B1", PlateColumn::Concentration).isValid());
}

void DilutionDefinerTest::exponentialFromZeroWarns()
{
    PlateHarness::dragOver(window->plateView, "A1", "A4");
    setForm(0, 10, true);
    QSignalSpy emitted(window->dilutionDefiner, &DilutionDefiner::calculateQuantitiesParams);
    ModalBoxes boxes;
    apply();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Oooops!"));
    QCOMPARE(boxes.boxes.first().text, QStringLiteral("Can not start with zero with the log option"));
    QCOMPARE(emitted.count(), 0);
    // A refused apply writes nothing at all.
    for (int column = PlateColumn::DilutionName; column < PlateColumn::Count; ++column)
        QVERIFY(!PlateHarness::plateCell(window, "A1", column).isValid());

    PlateHarness::typeInto(ui->minValueSpin, "0.01");
    apply();
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(emitted.first().at(0).value<byte>(), byte(0));
    QCOMPARE(boxes.boxes.size(), 1);
}

void DilutionDefinerTest::applyShadesThePlate()
{
    PlateHarness::dragOver(window->plateView, "B1", "B4");
    PlateHarness::typeInto(ui->dilutionNameCombo, "serial");
    setForm(12.5, 100, true);
    apply();
    const PlateItem *plate = window->plateView->plate;
    QCOMPARE(plate->look(12).fillLevel, 12.5);
    QCOMPARE(plate->look(15).fillLevel, 100.0);
    QCOMPARE(plate->look(15).wellLabel, QStringLiteral("serial"));
    QCOMPARE(plate->look(0).fillLevel, 0.0);
}

void DilutionDefinerTest::sortedByConcentrationStillPlateOrder()
{
    QAbstractItemModel *plate = window->selectionWidget->proxyModel->sourceModel();
    const QList<double> before = {5, 7, 1, 3};
    for (int row = 0; row < 4; ++row)
        plate->setData(plate->index(row, PlateColumn::Concentration), before.at(row));
    PlateHarness::dragOver(window->plateView, "A1", "A4");
    // The user sorts the table by Concentration, descending, with two header clicks.
    QHeaderView *header = window->selectionWidget->tableView->horizontalHeader();
    const QPoint concentrationHeader(header->sectionViewportPosition(PlateColumn::Concentration) + 5,
                                     header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, concentrationHeader);
    if (header->sortIndicatorOrder() != Qt::DescendingOrder)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, concentrationHeader);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget->proxyModel, PlateColumn::Well),
             QStringList({"A2", "A1", "A4", "A3"}));

    setForm(10, 40, false);
    apply();
    QCOMPARE(concentrations({"A1", "A2", "A3", "A4"}), QList<double>({10, 20, 30, 40}));
    for (const QString &well : QStringList{"A1", "A2", "A3", "A4"})
        QCOMPARE(PlateHarness::plateCell(window, well, PlateColumn::VolumeUnits).toString(), QStringLiteral("ml"));
}

void DilutionDefinerTest::volumesFollowTheApply()
{
    PlateHarness::dragOver(window->plateView, "C1", "C2");
    PlateHarness::typeInto(ui->unitsVolCombo, "ul");
    PlateHarness::typeInto(ui->unitsConcCombo, "ng/ul");
    PlateHarness::typeInto(ui->outputUnitCombo, "ng/ul");
    setForm(10, 20, false);
    apply();
    QCOMPARE(PlateHarness::plateCell(window, "C1", PlateColumn::StockVolume).toDouble(), 1.0);
    QCOMPARE(PlateHarness::plateCell(window, "C1", PlateColumn::BufferVolume).toDouble(), 99.0);
    QCOMPARE(PlateHarness::plateCell(window, "C2", PlateColumn::StockVolume).toDouble(), 2.0);
    QCOMPARE(PlateHarness::plateCell(window, "C2", PlateColumn::BufferVolume).toDouble(), 98.0);
}

QTEST_MAIN(DilutionDefinerTest)
#include "tst_dilutiondefiner.moc"
