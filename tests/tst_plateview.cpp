/*
 * Checks the drawn plate from two sides: through a real main window driven by simulated mouse,
 * keyboard and form input, and by painting single wells into small images. Selections are read
 * back from the wellsSelected signal and from the rows of the selection widget's proxy model, so
 * both routes out of a gesture are covered. Shading tests write concentrations to the plate table,
 * call updateColors() and read each well's look and the legend. The window and its plate are
 * rebuilt for every test, so no selection or table content carries over. Resizing and repainting
 * go through the event loop, which is why several tests wait before they look at the view.
 */
#include "app/mainwindow.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plan/shading.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "plate/legenditem.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"
#include "modalboxes.h"
#include "plateharness.h"

#include <QAction>
#include <QGraphicsScene>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QtTest>

// The drawn plate: geometry, selection by mouse, the selection announced as wells, the
// shading from the table, and how a single well paints itself.
namespace {

// the wells a selection announced, named as on a 96-well plate and joined by "|"
QString announced(const QVariant &wells)
{
    // The wells keep the order the signal gave them, so comparing the joined text also checks the
    // order. An empty selection gives an empty string. The indexes must fit a 96-well plate, since
    // at() accepts no index outside the list.
    QStringList names;
    for (int well : wells.value<QVector<int>>())
        names.append(PlateFormat().wellNames().at(well));
    return names.join('|');
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and for data-driven tests
// around each data row. A slot ending in _data fills the table that the slot of the same name
// reads with QFETCH.
class PlateViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void geometry();
    void everySize_data();
    void everySize();
    void viewSettings();
    void rubberBandSelectsAndEmitsOnce();
    void selectionInPlateOrder();
    void releaseWithNothingSelected();
    void clickOnOneWell();
    void labelsSelectRowsAndColumns();
    void shiftClickExtends();
    void fitsEveryWindowSize_data();
    void fitsEveryWindowSize();
    void updateColors_data();
    void updateColors();
    void seriesThroughTheForm();
    void controlWellsMarked();
    void paintCentreColour_data();
    void paintCentreColour();
    void paintOutline();
    void paintLabelInWholeWords();
    void paintControlMark();

private:
    // Paints one well by itself, without a view or a scene, so that the pixel positions in the
    // tests are fixed.
    QImage paintWell(const WellLook &well);
    // Counts dark pixels in the rows from top up to, but not including, bottom. rightmost receives
    // the largest x with ink, or -1 when the band has none.
    static int inkInBand(const QImage &image, int top, int bottom, int *rightmost);

    // Owned by the test: made in init() and deleted in cleanup().
    MainWindow *window = nullptr;
    // Borrowed from window and never deleted here; it is valid only between init() and cleanup().
    PlateView *plate = nullptr;
};

void PlateViewTest::initTestCase()
{
    // Resources compiled into a static library are not registered on their own. One call before
    // the first window is built is enough for the whole run.
    Q_INIT_RESOURCE(resources);
}

void PlateViewTest::init()
{
    window = PlateHarness::showMainWindow();
    plate = window->plateView();
}

void PlateViewTest::cleanup()
{
    // This runs after a failed test too, so the next one still starts with a fresh window.
    delete window;
}

void PlateViewTest::geometry()
{
    const PlateItem *item = plate->plate();
    QCOMPARE(item->format().wellCount(), 96);
    // Wells are 40 wide on a pitch of 50, after a margin of 50 for the labels, and count along the
    // rows from 0. Well 11 thus starts at x = 50 + 11 * 50 = 600, and well 95, in row 7, at y = 50
    // + 7 * 50 = 400.
    QCOMPARE(item->wellRect(0), QRectF(50, 50, 40, 40));
    QCOMPARE(item->wellRect(11).topLeft(), QPointF(600, 50));
    QCOMPARE(item->wellRect(95).topLeft(), QPointF(600, 400));
    // Between wells and off the plate there is no well to hit.
    QCOMPARE(item->wellAt(QPointF(70, 70)), 0);
    // Well 0 ends at x = 90 and well 1 starts at 100, so 95 falls in the gap. The next two points
    // lie just inside and just outside the far corner of well 95, which ends at (640, 440).
    QCOMPARE(item->wellAt(QPointF(95, 70)), -1);
    QCOMPARE(item->wellAt(QPointF(639, 439)), 95);
    QCOMPARE(item->wellAt(QPointF(645, 445)), -1);
    // The plate and its labels, with the legend's room of three and a half
    // rows of 28 under them, drawn to fit the view: nothing to scroll.
    QCOMPARE(plate->scene()->sceneRect(), QRectF(0, 0, 650, 450 + 98));
    QCOMPARE(plate->view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(plate->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QRect shown = plate->view()->viewport()->rect();
    // mapFromScene() gives a polygon in viewport pixels; its bounding rectangle is what must fit.
    QVERIFY(shown.contains(plate->view()->mapFromScene(plate->scene()->sceneRect()).boundingRect()));
    QVERIFY(plate->minimumSize() == QSize(600, 500));

    // The row letters left of their rows, the column numbers above theirs.
    QCOMPARE(item->rowLabelAt(QPointF(25, 70)), 0);
    // Row 7 spans y = 400 to 440, so 420 is level with the last row letter. Below, a point inside
    // a well must not count as a label.
    QCOMPARE(item->rowLabelAt(QPointF(25, 420)), 7);
    QCOMPARE(item->columnLabelAt(QPointF(70, 25)), 0);
    QCOMPARE(item->columnLabelAt(QPointF(620, 25)), 11);
    QCOMPARE(item->rowLabelAt(QPointF(70, 70)), -1);
}

void PlateViewTest::everySize_data()
{
    QTest::addColumn<int>("wells");
    QTest::addColumn<QString>("lastWell");
    // The corner is listed in plate order, and its first entry is where the rubber band starts.
    QTest::addColumn<QStringList>("corner"); // the last two rows' last two wells
    QTest::newRow("6") << 6 << "B3" << QStringList{"A2", "A3", "B2", "B3"};
    QTest::newRow("24") << 24 << "D6" << QStringList{"C5", "C6", "D5", "D6"};
    QTest::newRow("96") << 96 << "H_12" << QStringList{"G_11", "G_12", "H_11", "H_12"};
    QTest::newRow("384") << 384 << "P_24" << QStringList{"O_23", "O_24", "P_23", "P_24"};
    // 1536 wells make 32 rows of 48, so the row names run past Z: row 27 is AA and row 32 is AF.
    QTest::newRow("1536") << 1536 << "AF_48" << QStringList{"AE_47", "AE_48", "AF_47", "AF_48"};
}

// A plate of every size, chosen as a user does: drawn whole in the view,
// selected by rubber band, label, keyboard and click, named in plate order.
void PlateViewTest::everySize()
{
    QFETCH(int, wells);
    QFETCH(QString, lastWell);
    QFETCH(QStringList, corner);
    const PlateFormat format = PlateFormat::ofWellCount(wells);
    ModalBoxes boxes;
    // The answer has to be in place before the action is triggered, because the choice is made
    // while trigger() runs. The checks right after it rely on that.
    boxes.answerChoices({format.description()});
    window->newSizeAct()->trigger();
    QCOMPARE(boxes.choicesOffered.size(), 1);
    QCOMPARE(boxes.choicesOffered.first().size(), 7);
    QCOMPARE(plate->plate()->format(), format);
    // The table behind the proxy has one row per well, so its length must follow the new size.
    QCOMPARE(window->selectionWidget()->proxyModel()->sourceModel()->rowCount(), wells);
    QCOMPARE(window->findChild<QLabel *>("plateFormatLabel")->text(), format.description());

    // Lets the event loop run, so that the view has settled on the new plate before positions are
    // mapped through it.
    QTest::qWait(20);
    const QRect shown = plate->view()->viewport()->rect();
    const QRectF lastRect = plate->plate()->wellRect(wells - 1);
    QVERIFY(shown.contains(plate->view()->mapFromScene(plate->scene()->sceneRect()).boundingRect()));
    QVERIFY(shown.contains(plate->view()->mapFromScene(lastRect).boundingRect()));

    // Dragging from the first corner well to the last well covers two rows and two columns,
    // whatever the plate size.
    PlateHarness::dragOver(plate, corner.first(), lastWell);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well), corner);
    // The last row by its letter, in plate order.
    const QPointF rowLabel = plate->plate()->rowLabelRect(format.rows() - 1).center();
    QTest::mouseClick(plate->view()->viewport(), Qt::LeftButton, Qt::NoModifier, plate->view()->mapFromScene(rowLabel));
    const QStringList lastRow = PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well);
    // The count shows that the whole row was taken, the last name that it was the right row.
    QCOMPARE(lastRow.size(), format.columns());
    QCOMPARE(lastRow.last(), lastWell);
    // Every well from the keyboard, sorted in plate order although "AA1"
    // sorts before "A_10" as text.
    QTest::keyClick(plate->view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well), format.wellNames());
    // Drawn where the window shows it: the selected outline on the screen
    // at the left edge of the last well.
    QTest::qWait(50);
    // Grabs the pixels on the screen instead of rendering the scene again, so a well painted in
    // the wrong place in the window would show up. The positions below are in window coordinates
    // and match the image's pixels at a device pixel ratio of 1.
    const QImage screen = window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
    const QRect drawn = plate->view()->mapFromScene(plate->plate()->wellRect(wells - 1)).boundingRect();
    // One pixel inside the left edge, at half height, is where the outline runs.
    const QPoint edge = plate->view()->viewport()->mapTo(window, QPoint(drawn.left() + 1, drawn.center().y()));
    bool orange = false;
    // Six neighbouring pixels are tried, as scaling and rounding can shift a thin outline by a
    // pixel or so. The full orange (255, 88, 9) passes the test below; white fails on blue and
    // green, and the unselected blue outline (0, 162, 230) fails on red.
    for (int dx = -2; dx <= 3; ++dx) {
        const QColor c = screen.pixelColor(edge + QPoint(dx, 0));
        // orange, or at 1536 wells orange blended into the white around it
        orange = orange || (c.red() > 200 && c.blue() < 235 && c.blue() <= c.green() && c.green() < 245);
    }
    QVERIFY2(orange, qPrintable(screen.pixelColor(edge).name()));
    PlateHarness::clickWell(plate, lastWell);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well), QStringList{lastWell});
    // The well added by Control is clicked second but listed first, as the rows stay in plate
    // order.
    PlateHarness::clickWell(plate, corner.first(), Qt::ControlModifier);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({corner.first(), lastWell}));
}

void PlateViewTest::viewSettings()
{
    Viewevents *view = plate->view();
    QCOMPARE(view->renderHints(), QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QCOMPARE(view->dragMode(), QGraphicsView::RubberBandDrag);
    QCOMPARE(view->rubberBandSelectionMode(), Qt::ContainsItemShape);
    // One item paints the plate, whatever its size, and one its legend.
    QCOMPARE(plate->scene()->items().size(), 2);
    // The main window keeps the view filling the central area.
    QCOMPARE(view->geometry(), QRect(QPoint(0, 0), plate->size()));
    window->resize(1500, 950);
    // The new geometry may arrive only once the event loop has run, so the comparison is retried
    // until it holds or times out.
    QTRY_COMPARE(view->geometry(), QRect(QPoint(0, 0), plate->size()));
}

void PlateViewTest::rubberBandSelectsAndEmitsOnce()
{
    // The spy must exist before the drag, as it records only signals sent after it was made. One
    // signal is expected for the whole gesture, not one for each mouse move.
    QSignalSpy emitted(plate, &PlateView::wellsSelected);
    PlateHarness::dragOver(plate, "A1", "A4");
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(announced(emitted.first().first()), QStringLiteral("A1|A2|A3|A4"));
    QStringList selected;
    // Asks every well in turn, so a well selected outside the dragged row would appear in the list
    // too.
    for (int k = 0; k < plate->plate()->format().wellCount(); ++k) {
        if (plate->isWellSelected(k))
            selected.append(PlateFormat().wellNames().at(k));
    }
    QCOMPARE(selected, QStringList({"A1", "A2", "A3", "A4"}));
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well), selected);
}

void PlateViewTest::selectionInPlateOrder()
{
    QSignalSpy emitted(plate, &PlateView::wellsSelected);
    // The names are given out of order on purpose. Their indexes are 13, 0 and 9, and the signal
    // must carry 0, 9, 13.
    plate->selectWells({"B2", "A1", "A_10"});
    QCOMPARE(emitted.count(), 1);
    QCOMPARE(announced(emitted.first().first()), QStringLiteral("A1|A_10|B2"));
}

void PlateViewTest::releaseWithNothingSelected()
{
    // Two rows by two columns, so four rows show in the selection table before the click clears
    // them.
    PlateHarness::dragOver(plate, "C3", "D4");
    QCOMPARE(window->selectionWidget()->proxyModel()->rowCount(), 4);
    QSignalSpy emitted(plate, &PlateView::wellsSelected);
    // A click in the empty corner of the scene clears the selection on press.
    QTest::mouseClick(plate->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      plate->view()->mapFromScene(QPointF(5, 5)));
    QCOMPARE(emitted.count(), 1);
    // The signal is still sent, with an empty list, so that listeners learn that the selection is
    // gone. A null and an empty QString compare equal.
    QCOMPARE(announced(emitted.first().first()), QString());
    QCOMPARE(window->selectionWidget()->proxyModel()->rowCount(), 0);
}

void PlateViewTest::clickOnOneWell()
{
    QSignalSpy emitted(plate, &PlateView::wellsSelected);
    PlateHarness::clickWell(plate, "A1");
    // Only the last signal is looked at; how many a single click sends is left open here.
    QCOMPARE(announced(emitted.last().first()), QStringLiteral("A1"));
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList{"A1"});
}

// A click on a row letter or a column number selects that row or column;
// Control adds it to what is selected.
void PlateViewTest::labelsSelectRowsAndColumns()
{
    auto clickLabel = [this](bool row, int k, Qt::KeyboardModifiers modifiers) {
        const QRectF label = row ? plate->plate()->rowLabelRect(k) : plate->plate()->columnLabelRect(k);
        QTest::mouseClick(plate->view()->viewport(), Qt::LeftButton, modifiers, plate->view()->mapFromScene(label.center()));
    };
    PlateHarness::clickWell(plate, "H1");
    // Without a modifier the row replaces the selection, so H1 must be gone from the list.
    clickLabel(true, 1, Qt::NoModifier);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "B_10", "B_11", "B_12"}));
    clickLabel(false, 2, Qt::ControlModifier);
    const QStringList both = PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well);
    // Row B has 12 wells and column 3 has 8; B3 is in both and counts once, so 12 + 8 - 1 = 19.
    QCOMPARE(both.size(), 19);
    QVERIFY(both.contains("A3") && both.contains("H3") && both.contains("B_12") && !both.contains("A1"));
    clickLabel(false, 11, Qt::NoModifier);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({"A_12", "B_12", "C_12", "D_12", "E_12", "F_12", "G_12", "H_12"}));
}

void PlateViewTest::shiftClickExtends()
{
    PlateHarness::clickWell(plate, "A2");
    // Shift selects the rectangle between the well clicked before and this one: rows A to C by
    // columns 2 to 4, nine wells.
    PlateHarness::clickWell(plate, "C4", Qt::ShiftModifier);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({"A2", "A3", "A4", "B2", "B3", "B4", "C2", "C3", "C4"}));
    PlateHarness::clickWell(plate, "C3");
    // The plain click on C3 set a new starting well. B1 lies above and to the left of it, so the
    // rectangle must also work backwards: rows B to C by columns 1 to 3.
    PlateHarness::clickWell(plate, "B1", Qt::ShiftModifier);
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({"B1", "B2", "B3", "C1", "C2", "C3"}));
}

void PlateViewTest::fitsEveryWindowSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("laptop") << QSize(1366, 768);
    QTest::newRow("full HD") << QSize(1920, 1080);
    QTest::newRow("small window") << QSize(981, 584);
}

// The whole plate, column 12 and row H included, is inside the view, and a
// rubber band still selects by the wells drawn at that scale.
void PlateViewTest::fitsEveryWindowSize()
{
    QFETCH(QSize, size);
    window->resize(size);
    // Gives the resize time to reach the view, since the mapping below depends on its new scale.
    QTest::qWait(50);
    const QRect shown = plate->view()->viewport()->rect();
    // If the four corner wells are inside the view, the wells between them are too.
    for (const QString well : {"A1", "A_12", "H1", "H_12"}) {
        const QRectF drawn = plate->plate()->wellRect(PlateFormat().wellIndex(well));
        QVERIFY2(shown.contains(plate->view()->mapFromScene(drawn).boundingRect()),
                 qPrintable(well));
    }
    PlateHarness::dragOver(plate, "G_11", "H_12");
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({"G_11", "G_12", "H_11", "H_12"}));
}

void PlateViewTest::updateColors_data()
{
    QTest::addColumn<QVariantList>("concentrations"); // for A1, A2, A3
    QTest::addColumn<QStringList>("names");           // their dilution names
    // Levels are percentages of full shading, 0 for white and 100 for the highest concentration of
    // a series.
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<QStringList>("labels");
    const QStringList oneSeries = {"d", "d", "d"};
    QTest::newRow("all empty") << QVariantList{QVariant(), QVariant(), QVariant()} << oneSeries
                               << QList<double>{0, 0, 0} << QStringList{"", "", ""};
    // The value is divided by at least 0.01, so a very small maximum does not shade fully: 0.005 /
    // 0.01 gives 50.
    QTest::newRow("largest 0.005 is half the floor")
        << QVariantList{0.005, QVariant(), QVariant()} << oneSeries << QList<double>{50, 0, 0}
        << QStringList{"0.00500 uM", "", ""};
    QTest::newRow("two equal maxima") << QVariantList{8.0, 4.0, 8.0} << oneSeries << QList<double>{100, 50, 100}
                                      << QStringList{"8.00 uM", "4.00 uM", "8.00 uM"};
    // Text that reads as a number counts as one, so 2.5 of 10 gives 25. Text that does not, such
    // as "x", leaves the well white and without a label.
    QTest::newRow("numbers as text") << QVariantList{"10", "2.5", "x"} << oneSeries << QList<double>{100, 25, 0}
                                     << QStringList{"10.0 uM", "2.50 uM", ""};
    // In equal ratios the steps are even: three points give one, two and three thirds of full. On
    // a linear scale 1 of 9 would be only about 11.
    QTest::newRow("1:3 on a logarithmic scale") << QVariantList{1.0, 3.0, 9.0} << oneSeries
                                                << QList<double>{100 / 3.0, 200 / 3.0, 100}
                                                << QStringList{"1.00 uM", "3.00 uM", "9.00 uM"};
    // Each series is shaded by its own highest concentration.
    QTest::newRow("two series") << QVariantList{8.0, 4.0, 2.0} << QStringList{"a", "b", "a"}
                                << QList<double>{100, 100, 25} << QStringList{"8.00 uM", "4.00 uM", "2.00 uM"};
}

void PlateViewTest::updateColors()
{
    QFETCH(QVariantList, concentrations);
    QFETCH(QStringList, names);
    QFETCH(QList<double>, levels);
    QFETCH(QStringList, labels);
    // The proxy shows just the selected wells, and nothing is selected here, so the values go to
    // its source model, where the row is the well's index.
    QAbstractItemModel *table = window->selectionWidget()->proxyModel()->sourceModel();
    for (int row = 0; row < concentrations.size(); ++row) {
        table->setData(table->index(row, PlateColumn::Concentration), concentrations.at(row));
        table->setData(table->index(row, PlateColumn::DilutionName), names.at(row));
        table->setData(table->index(row, PlateColumn::ConcUnits), "uM");
    }
    plate->updateColors();
    for (int row = 0; row < levels.size(); ++row) {
        // Thirds have no exact binary value, hence the small tolerance.
        QVERIFY(qAbs(plate->plate()->look(row).fillLevel - levels.at(row)) < 1e-9);
        QCOMPARE(plate->plate()->look(row).wellLabel, labels.at(row));
    }
    // A well whose row was never written must stay white.
    QCOMPARE(plate->plate()->look(95).fillLevel, 0.0);
}

// Two series applied through the form, as a user does: the legend lists
// each with its range, unit and scale, the wells show their concentrations
// in whole words, the plate keeps its size and place as the legend fills,
// and a new plate empties the legend again.
void PlateViewTest::seriesThroughTheForm()
{
    DilutionDefinerUi *form = window->dilutionDefiner()->form();
    const LegendItem *legend = plate->legend();
    QCOMPARE(legend->seriesCount(), 0);
    // Taken before the legend has any series, and compared at the end with the place of the same
    // well once two are listed.
    const QRect wellOnScreen = plate->view()->mapFromScene(plate->plate()->wellRect(95)).boundingRect();
    PlateHarness::dragOver(plate, "A1", "A8");
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    // Eight wells in steps of three from 0.1 reach 0.1 * 3^7 = 218.7, which is shown to three
    // digits as 219.
    entry.minVal = QStringLiteral("0.1");
    entry.maxVal = QStringLiteral("218.7");
    PlateHarness::fillForm(form, entry);
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QCOMPARE(legend->seriesCount(), 1);
    QCOMPARE(legend->seriesText(0), QStringLiteral("Lysozyme: 0.100 ng/ul to 219 ng/ul, log scale"));
    QCOMPARE(plate->plate()->look(1).wellLabel, QStringLiteral("0.300 ng/ul"));
    QCOMPARE(plate->plate()->look(7).wellLabel, QStringLiteral("219 ng/ul"));
    // eight points 1:3, each an eighth of the way from white to full
    for (int well = 0; well < 8; ++well)
        QVERIFY2(qAbs(plate->plate()->look(well).fillLevel - 12.5 * (well + 1)) < 1e-6, qPrintable(QString::number(well)));
    // The legend lies under the plate, drawn with it in the view.
    QVERIFY(legend->sceneBoundingRect().top() >= plate->plate()->boundingRect().bottom());
    QVERIFY(plate->view()->viewport()->rect().contains(
            plate->view()->mapFromScene(legend->sceneBoundingRect()).boundingRect()));

    PlateHarness::dragOver(plate, "B1", "B4");
    // Only the fields that differ are changed; the others, such as the unit, carry over from the
    // first series.
    entry.dilution = entry.sample = QStringLiteral("BSA");
    entry.minVal = QStringLiteral("10");
    entry.maxVal = QStringLiteral("40");
    // Four wells from 10 to 40 in equal steps are 10, 20, 30 and 40. B2, index 13, holds 20, half
    // of the series' highest value, so its level is 50.
    entry.exponential = false;
    PlateHarness::fillForm(form, entry);
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QCOMPARE(legend->seriesCount(), 2);
    QCOMPARE(legend->seriesText(0), QStringLiteral("Lysozyme: 0.100 ng/ul to 219 ng/ul, log scale"));
    QCOMPARE(legend->seriesText(1), QStringLiteral("BSA: 10.0 ng/ul to 40.0 ng/ul"));
    QCOMPARE(plate->plate()->look(13).wellLabel, QStringLiteral("20.0 ng/ul"));
    QCOMPARE(plate->plate()->look(13).fillLevel, 50.0);
    QCOMPARE(plate->view()->mapFromScene(plate->plate()->wellRect(95)).boundingRect(), wellOnScreen);

    ModalBoxes boxes;
    // The plate now holds data, so two questions come up: whether to discard it, and then the new
    // size. Both answers are set before the trigger.
    boxes.answerBoxes({"Discard"});
    boxes.answerChoices({PlateFormat().description()});
    window->newSizeAct()->trigger();
    QCOMPARE(legend->seriesCount(), 0);
    QCOMPARE(plate->scene()->sceneRect(), QRectF(0, 0, 650, 450 + 98));
}

// A plate table that says which wells are controls, in its Role column:
// the wells are ringed and the legend explains the ring.
void PlateViewTest::controlWellsMarked()
{
    const int roleColumn = PlateColumn::Role;
    // This test builds its own table, so that it can fill in the Role column directly.
    QStandardItemModel table(96, PlateColumn::Count);
    table.setHeaderData(roleColumn, Qt::Horizontal, QStringLiteral("Role"));
    for (int row = 0; row < 96; ++row)
        table.setData(table.index(row, PlateColumn::Well), PlateFormat().wellNames().at(row));
    // The 0 belongs to the control well. It gets the label "0 uM" but is left out of the legend's
    // range, which runs from 1 to 9 and still counts as a logarithmic scale.
    const QVariantList concentrations{9.0, 3.0, 1.0, 0.0};
    for (int row = 0; row < concentrations.size(); ++row) {
        table.setData(table.index(row, PlateColumn::Concentration), concentrations.at(row));
        table.setData(table.index(row, PlateColumn::DilutionName), "d");
        table.setData(table.index(row, PlateColumn::ConcUnits), "uM");
    }
    table.setData(table.index(3, roleColumn), "control");
    // Locals are destroyed in reverse order: the view first, then this proxy, then the table. Each
    // one thus outlives what reads from it.
    QSortFilterProxyModel shown;
    shown.setSourceModel(&table);
    PlateView view(&shown, nullptr);
    view.updateColors();
    QVERIFY(view.plate()->look(3).controlMark);
    QCOMPARE(view.plate()->look(3).wellLabel, QStringLiteral("0 uM"));
    QVERIFY(!view.plate()->look(2).controlMark);
    QVERIFY(view.legend()->showsControlMark());
    QCOMPARE(view.legend()->seriesText(0), QStringLiteral("d: 1.00 uM to 9.00 uM, log scale"));

    // Clearing the role must take away both the ring and its entry in the legend at the next
    // update, so neither may be kept from the first one.
    table.setData(table.index(3, roleColumn), QString());
    view.updateColors();
    QVERIFY(!view.plate()->look(3).controlMark);
    QVERIFY(!view.legend()->showsControlMark());
}

QImage PlateViewTest::paintWell(const WellLook &well)
{
    // The well is 40 wide and drawn at an offset of 2, which leaves a margin around it. Its centre
    // is at pixel 22, and the black background makes any spot left unpainted stand out.
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.translate(2, 2);
    well.paint(&painter);
    return image;
}

void PlateViewTest::paintCentreColour_data()
{
    QTest::addColumn<QVariant>("level");
    QTest::addColumn<int>("hue");
    QTest::addColumn<QColor>("centre");
    // An invalid QVariant converts to 0.0, so this row checks hue 0 at level 0 and the next one
    // hue 1.
    QTest::newRow("never set") << QVariant() << 0 << QColor(Qt::white);
    QTest::newRow("empty well") << QVariant(0.0) << 1 << QColor(Qt::white);
    QTest::newRow("full, orange") << QVariant(100.0) << 0 << QColor(230, 159, 0);
    QTest::newRow("half, sky blue") << QVariant(50.0) << 1 << QColor(149, 208, 241);
    // Even a level of 0.01 must be clearly told from an empty well: red falls from 255 to 191, far
    // more than the tolerance of 5.
    QTest::newRow("the faintest level, bluish green, is still tinted") << QVariant(0.01) << 2 << QColor(191, 231, 220);
    // Levels are held between 0 and 100 when painted: -40 paints as 0 and, in the next row, 250 as
    // 100.
    QTest::newRow("negative concentration is white") << QVariant(-40.0) << 3 << QColor(Qt::white);
    QTest::newRow("beyond full is full, vermilion") << QVariant(250.0) << 3 << QColor(213, 94, 0);
    // There are seven hues, so index 7 wraps round to index 0 and must give the same orange.
    QTest::newRow("the eighth series takes the first hue again") << QVariant(100.0) << 7 << QColor(230, 159, 0);
}

void PlateViewTest::paintCentreColour()
{
    QFETCH(QVariant, level);
    QFETCH(int, hue);
    QFETCH(QColor, centre);
    WellLook well;
    well.fillLevel = level.toDouble();
    well.hue = hue;
    const QColor painted = paintWell(well).pixelColor(22, 22);
    // The pixel's centre lies a little off the gradient's centre.
    for (int component : {painted.red() - centre.red(), painted.green() - centre.green(),
                          painted.blue() - centre.blue()})
        QVERIFY2(qAbs(component) <= 5, qPrintable(painted.name() + " for " + centre.name()));
}

void PlateViewTest::paintOutline()
{
    WellLook well;
    // Pixel 3 is one unit inside the well's left edge, on the outline. Selecting the well changes
    // the outline from blue to orange at the same spot.
    QCOMPARE(paintWell(well).pixelColor(3, 22), QColor(0, 162, 230));
    well.selected = true;
    QCOMPARE(paintWell(well).pixelColor(3, 22), QColor(255, 88, 9));
}

int PlateViewTest::inkInBand(const QImage &image, int top, int bottom, int *rightmost)
{
    int ink = 0;
    *rightmost = -1;
    for (int y = top; y < bottom; ++y) {
        // Columns 6 to 39 keep clear of the outline and the black margin, which would both count
        // as ink.
        for (int x = 6; x < 40; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Text is dark, so it is low in red, while the white fill of an unshaded well is not.
            // The test therefore suits wells without a fill.
            if (c.red() < 128 && c.green() < 230) {
                ++ink;
                *rightmost = qMax(*rightmost, x);
            }
        }
    }
    return ink;
}

void PlateViewTest::paintLabelInWholeWords()
{
    WellLook well;
    well.wellLabel = QStringLiteral("3.70 uM");
    const QImage shown = paintWell(well);
    // the number on one line, the unit on the next, the bottom left free
    int right1 = 0, right2 = 0, right3 = 0;
    QVERIFY(inkInBand(shown, 10, 22, &right1) > 0);
    QVERIFY(inkInBand(shown, 23, 34, &right2) > 0);
    // "uM" is narrower than "3.70", so its ink must end further left. This tells the two lines
    // apart from one text wrapped at random.
    QVERIFY2(right2 < right1, qPrintable(QStringLiteral("%1 %2").arg(right2).arg(right1)));
    QCOMPARE(inkInBand(shown, 34, 40, &right3), 0);

    // A number too long for the well shows nothing rather than a part.
    well.wellLabel = QStringLiteral("0.00000123 uM");
    // The whole inside of the well is searched, so not even a cut-off piece of the number may
    // appear.
    QCOMPARE(inkInBand(paintWell(well), 6, 40, &right1), 0);
    well.wellLabel = QStringLiteral("3.70 uM");
    QImage small(48, 48, QImage::Format_ARGB32);
    small.fill(Qt::black);
    QPainter painter(&small);
    painter.translate(2, 2);
    // Painted here and not through paintWell(), which does not pass the second argument. The same
    // label gave ink above, so it is the false that leaves the text out.
    well.paint(&painter, false);
    QCOMPARE(inkInBand(small, 6, 40, &right1), 0);
}

void PlateViewTest::paintControlMark()
{
    WellLook well;
    // Bottom centre of the well, where the ring passes. Sampled first without the mark, it must be
    // white, so the purple found later can only come from the ring.
    const QColor plain = paintWell(well).pixelColor(23, 40);
    well.controlMark = true;
    const QColor ring = paintWell(well).pixelColor(23, 40);
    QVERIFY2(ring.red() < 180 && ring.green() < 100 && ring.blue() > 120, qPrintable(ring.name()));
    QCOMPARE(plain, QColor(Qt::white));
}

// Supplies main() with an application object and runs the private slots as tests. The moc include
// after it is needed because a class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(PlateViewTest)
#include "tst_plateview.moc"
