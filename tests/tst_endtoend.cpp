#include "app/mainwindow.h"
#include "core/file/experimentfile.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

// The road of a typical use, through the real window with input events only:
// select wells, fill the form, apply, calculate, save, start a new plate and
// open the file again.
class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void road_data();
    void road();

private:
    MainWindow *window = nullptr;
    QTemporaryDir dir;
};

void EndToEndTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void EndToEndTest::init()
{
    window = PlateHarness::showMainWindow();
}

void EndToEndTest::cleanup()
{
    delete window;
}

void EndToEndTest::road_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("stockUnit");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("seriesUnit");
    QTest::addColumn<QString>("minVal");
    QTest::addColumn<QString>("maxVal");
    QTest::addColumn<QList<double>>("concentrations");
    QTest::addColumn<QList<double>>("stockVolumes");
    QTest::addColumn<QString>("procedure");

    QTest::newRow("mass series A1 to A4")
        << "A1" << "A4" << "1000" << "ng/ul" << "100" << "ng/ul" << "12.5" << "100"
        << QList<double>{12.5, 25, 50, 100} << QList<double>{1.25, 2.5, 5, 10}
        << WorkedExamples::massText;

    QTest::newRow("molar series B1 to B3")
        << "B1" << "B3" << "1000" << "uM" << "200" << "uM" << "1" << "100"
        << QList<double>{1, 10, 100} << QList<double>{0.2, 2, 20}
        << WorkedExamples::molarText;
}

void EndToEndTest::road()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, stock);
    QFETCH(QString, stockUnit);
    QFETCH(QString, volume);
    QFETCH(QString, seriesUnit);
    QFETCH(QString, minVal);
    QFETCH(QString, maxVal);
    QFETCH(QList<double>, concentrations);
    QFETCH(QList<double>, stockVolumes);
    QFETCH(QString, procedure);
    DilutionDefinerUi *form = window->dilutionDefiner()->form();
    ModQSortProxyModel *table = window->selectionWidget()->proxyModel();
    ModalBoxes boxes;

    // 1. Select the wells with a rubber band.
    PlateHarness::dragOver(window->plateView(), first, last);
    const QStringList wells = PlateHarness::columnTexts(table, 0);
    QCOMPARE(wells.size(), concentrations.size());
    QCOMPARE(wells.first(), first);
    QCOMPARE(wells.last(), last);

    // 2. Fill the form by typing and clicking, and apply.
    PlateHarness::FormEntry entry;
    entry.dilution = "Series";
    entry.sample = "Protein";
    entry.buffer = "PBS";
    entry.stock = stock;
    entry.stockUnit = stockUnit;
    entry.volume = volume;
    entry.volumeUnit = "ul";
    entry.seriesUnit = seriesUnit;
    entry.minVal = minVal;
    entry.maxVal = maxVal;
    entry.exponential = true;
    PlateHarness::fillForm(form, entry);
    QTest::mouseClick(form->applyButton, Qt::LeftButton);

    // 3. The table holds the series and the volumes of each well.
    QCOMPARE(PlateHarness::columnTexts(table, 0), wells);
    for (int k = 0; k < wells.size(); ++k) {
        const double c = table->index(k, 4).data().toDouble();
        QVERIFY2(qAbs(c - concentrations.at(k)) < 1e-9, qPrintable(wells.at(k)));
        QVERIFY(qAbs(table->index(k, 6).data().toDouble() - stockVolumes.at(k)) < 1e-9);
        QVERIFY(qAbs(table->index(k, 7).data().toDouble() - (volume.toDouble() - stockVolumes.at(k))) < 1e-9);
        QCOMPARE(table->index(k, 2).data().toString(), QStringLiteral("Protein"));
    }

    // 4. The plate is shaded: the highest well strong cyan, the lowest pale,
    // an unselected well white.
    const QImage shot = window->plateView()->view()->viewport()->grab().toImage();
    auto centreRed = [this, &shot](const QString &well) {
        const int index = PlateFormat().wellNames().indexOf(well);
        const QPointF centre = window->plateView()->plate()->wellRect(index).center();
        return shot.pixelColor(window->plateView()->view()->mapFromScene(centre)).red();
    };
    QVERIFY2(centreRed(last) < 30, qPrintable(QString::number(centreRed(last))));
    QVERIFY2(centreRed(first) > 200 && centreRed(first) < 255, qPrintable(QString::number(centreRed(first))));
    QVERIFY(centreRed("C5") >= 250);

    // 5. Calculate: the procedure, byte for byte.
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    QCOMPARE(window->textEdit()->toPlainText(), procedure);
    QVERIFY(boxes.boxes.isEmpty());

    // 6. Save, start a new plate, open the file again.
    const QAbstractItemModel *plate = table->sourceModel();
    const QStringList saved = PlateHarness::cellTexts(plate);
    const QString fileName = dir.filePath(QStringLiteral("road-%1.xml").arg(first));
    boxes.answerFileDialogs({fileName, fileName});
    QTest::keySequence(window, QKeySequence::Save);
    // The closed dialog leaves the window inactive, as a user would click it again.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(QFileInfo::exists(fileName));
    QTest::mouseClick(window->fileToolBar()->widgetForAction(window->newAct()), Qt::LeftButton);
    for (int row = 0; row < 96; ++row) {
        for (int column = 1; column < 12; ++column)
            QVERIFY(!plate->index(row, column).data().isValid());
    }
    QCOMPARE(window->plateView()->plate()->look(PlateFormat().wellNames().indexOf(last)).fillLevel, 0.0);
    QTest::mouseClick(window->fileToolBar()->widgetForAction(window->openAct()), Qt::LeftButton);
    QCOMPARE(boxes.fileDialogCaptions.size(), 2);
    QCOMPARE(PlateHarness::cellTexts(plate), saved);
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
