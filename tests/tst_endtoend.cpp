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
    // the blue of the lowest and the highest well, read above its label
    QTest::addColumn<int>("firstBlue");
    QTest::addColumn<int>("lastBlue");
    QTest::addColumn<QString>("procedure");

    // Both series step by a constant ratio, so they are shaded on a log
    // scale: the lowest of n concentrations is one even step of 100/n above
    // white, the highest full. Four points give levels 25 to 100, three 33.3
    // to 100. The first series is orange (230, 159, 0), a well's centre a
    // share of 0.25 + 0.75 * level / 100 of the way from white to it: blue
    // 255 - 255 * share, 143 at 25, 128 at 33.3 and 0 for full. 14 units
    // above the centre, where the label leaves the colour bare, the well's
    // gradient (white at 40 of its 50 units) is 35% of the way to white:
    // 143 + 0.35 * 112 = 182, 128 + 0.35 * 127 = 172 and 0.35 * 255 = 89.

    QTest::newRow("mass series A1 to A4")
        << "A1" << "A4" << "1000" << "ng/ul" << "100" << "ng/ul" << "12.5" << "100"
        << QList<double>{12.5, 25, 50, 100} << QList<double>{1.25, 2.5, 5, 10} << 182 << 89
        << WorkedExamples::massText;

    QTest::newRow("molar series B1 to B3")
        << "B1" << "B3" << "1000" << "uM" << "200" << "uM" << "1" << "100"
        << QList<double>{1, 10, 100} << QList<double>{0.2, 2, 20} << 172 << 89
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
    QFETCH(int, firstBlue);
    QFETCH(int, lastBlue);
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

    // 4. The plate is shaded: the highest well strong orange, the lowest pale,
    // an unselected well white. Each well's concentration is written across
    // its centre, so the colour is read above it.
    const QImage shot = window->plateView()->view()->viewport()->grab().toImage();
    auto blueAboveLabel = [this, &shot](const QString &well) {
        const int index = PlateFormat().wellNames().indexOf(well);
        const QPointF above = window->plateView()->plate()->wellRect(index).center() - QPointF(0, 14);
        return shot.pixelColor(window->plateView()->view()->mapFromScene(above)).blue();
    };
    QVERIFY2(qAbs(blueAboveLabel(last) - lastBlue) <= 5, qPrintable(QString::number(blueAboveLabel(last))));
    QVERIFY2(qAbs(blueAboveLabel(first) - firstBlue) <= 5, qPrintable(QString::number(blueAboveLabel(first))));
    QCOMPARE(blueAboveLabel("C5"), 255);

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
