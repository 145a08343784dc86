// Walks the road of a typical use in the real window on a real display and
// writes what the screen shows at start-up, after the calculation, with a
// stock too weak for its series, with three compounds in triplicate, and in
// a window the size of a laptop screen, plates of 384 and 1536 wells, and
// a 384-well plate of four dose-response series in DMSO with their controls,
// the bench dialog, and a screen of twelve compounds in the design dialog.

#include "app/designdialog.h"
#include "app/mainwindow.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "plate/plateview.h"
#include "plate/viewevents.h"
#include "core/plate/plateformat.h"
#include "modalboxes.h"
#include "plateharness.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool shoot(const QString &fileName)
{
    QTest::qWait(500);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(fileName, "PNG");
}

// One dose-response series of a compound screen: a sample in a block of
// wells, 8 points 1:3 from 10 uM across the columns, each point in
// triplicate down a column, and two vehicle controls after the last point.
struct DoseResponse
{
    QString sample;
    // the block of the points, by rubber band
    QString firstWell, lastWell;
    // the wells of the controls, added to it by Control-click
    QStringList controlWells;
};

// Selects the series' wells by rubber band and Control-click; with Control
// held for the band too, adds them to the wells selected.
void selectSeries(MainWindow &window, const DoseResponse &series, Qt::KeyboardModifiers modifiers)
{
    PlateHarness::dragOver(window.plateView(), series.firstWell, series.lastWell, modifiers);
    for (const QString &well : series.controlWells)
        PlateHarness::clickWell(window.plateView(), well, Qt::ControlModifier);
}

// Enters a series through the form as a user does: the wells, the sample,
// its stock in DMSO and its range, the DMSO share of the wells and the
// controls, then Apply.
void enterSeries(MainWindow &window, const DoseResponse &series)
{
    DilutionDefinerUi *form = window.dilutionDefiner()->form();
    selectSeries(window, series, Qt::NoModifier);
    PlateHarness::typeInto(form->replicatesSpinBox, QStringLiteral("3"));
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.dilution = entry.sample = series.sample;
    entry.buffer = QStringLiteral("Assay buffer");
    entry.stock = QStringLiteral("10");
    entry.stockUnit = QStringLiteral("mM");
    entry.seriesUnit = QStringLiteral("uM");
    entry.molarMass = QStringLiteral("350");
    entry.volume = QStringLiteral("50");
    entry.volumeUnit = QStringLiteral("ul");
    entry.minVal = QString();
    entry.maxVal = QStringLiteral("10");
    PlateHarness::fillForm(form, entry);
    QTest::mouseClick(form->radioFactor, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    PlateHarness::typeInto(form->factorSpin, QStringLiteral("3"));
    PlateHarness::typeInto(form->vehicleCombo, QStringLiteral("DMSO"));
    PlateHarness::typeInto(form->vehicleInStockSpin, QStringLiteral("100"));
    PlateHarness::typeInto(form->vehicleInWellsSpin, QStringLiteral("0.5"));
    PlateHarness::typeInto(form->controlsSpinBox, QString::number(series.controlWells.size()));
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The form keeps what was applied last: every run starts from its
    // defaults, as a first start does, so the screens do not depend on the
    // run before.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    Q_INIT_RESOURCE(resources);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));

    MainWindow window;
    window.showMaximized();
    // Without a window manager nothing maximises the window, so it is given
    // the whole screen itself.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    if (!QTest::qWaitForWindowExposed(&window) || !shoot(out.filePath("startup.png")))
        return 1;

    DilutionDefinerUi *form = window.dilutionDefiner()->form();
    PlateHarness::dragOver(window.plateView(), "A1", "A4");
    PlateHarness::fillForm(form, PlateHarness::workedExampleEntry());
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    if (!shoot(out.filePath("calculated.png")))
        return 1;

    PlateHarness::FormEntry weak = PlateHarness::workedExampleEntry();
    weak.stock = "50";
    PlateHarness::dragOver(window.plateView(), "A1", "A4");
    PlateHarness::fillForm(form, weak);
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    if (!shoot(out.filePath("findings.png")))
        return 1;

    // Three compounds, each in three columns: every row of three wells one
    // concentration, the lowest in row A.
    PlateHarness::typeInto(form->replicatesSpinBox, "3");
    const QList<QStringList> compounds = {{"A1", "H3", "Lysozyme", "1000", "ng/ul", "ng/ul", "14300", "1", "100"},
                                          {"A4", "H6", "BSA", "5", "mg/ml", "uM", "66500", "0.5", "8"},
                                          {"A7", "H9", "Insulin", "1", "mM", "uM", "5808", "0.1", "12.8"}};
    for (const QStringList &compound : compounds) {
        PlateHarness::dragOver(window.plateView(), compound.at(0), compound.at(1));
        PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
        entry.dilution = entry.sample = compound.at(2);
        entry.stock = compound.at(3);
        entry.stockUnit = compound.at(4);
        entry.seriesUnit = compound.at(5);
        entry.molarMass = compound.at(6);
        entry.minVal = compound.at(7);
        entry.maxVal = compound.at(8);
        PlateHarness::fillForm(form, entry);
        QTest::mouseClick(form->applyButton, Qt::LeftButton);
    }
    PlateHarness::dragOver(window.plateView(), "A1", "H9");
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    if (!shoot(out.filePath("triplicates.png")))
        return 1;

    QDockWidget *dilutionDock = window.findChild<QDockWidget *>("dilutionDock");
    QDockWidget *tableDock = window.findChild<QDockWidget *>("tableDock");
    const QList<int> dockWidths = {dilutionDock->width(), tableDock->width()};
    window.setGeometry(QRect(QPoint(0, 0), QSize(1366, 768)));
    QTest::qWait(300);
    if (!QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1366, 768).save(out.filePath("laptop.png"), "PNG"))
        return 1;

    // The larger plates, each filled whole with one series down its
    // columns, a concentration a column, a replicate in every row.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.resizeDocks({dilutionDock, tableDock}, dockWidths, Qt::Horizontal);
    const QList<QPair<PlateFormat, QString>> sizes = {{PlateFormat(16, 24), "plate-384.png"},
                                                      {PlateFormat(32, 48), "plate-1536.png"}};
    for (const auto &size : sizes) {
        const PlateFormat format = size.first;
        ModalBoxes boxes;
        boxes.answerBoxes({"Discard"});
        boxes.answerChoices({format.description()});
        window.newSizeAct()->trigger();
        QTest::keyClick(window.plateView()->view(), Qt::Key_A, Qt::ControlModifier);
        PlateHarness::typeInto(form->replicatesSpinBox, QString::number(format.rows()));
        form->fillOrderComboBox->setCurrentIndex(1);
        PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
        entry.dilution = entry.sample = QStringLiteral("Screen");
        entry.maxVal = QString::number(format.columns() * 10);
        entry.minVal = QStringLiteral("10");
        entry.volume = format.wellCount() == 384 ? QStringLiteral("50") : QStringLiteral("8");
        PlateHarness::fillForm(form, entry);
        QTest::mouseClick(form->applyButton, Qt::LeftButton);
        QTest::mouseClick(form->calculateButton, Qt::LeftButton);
        if (!shoot(out.filePath(size.second)))
            return 1;
    }

    // Four compounds, each in three rows: its eight points in eight
    // columns, its two controls at the head of the ninth.
    ModalBoxes boxes;
    boxes.answerBoxes({"Discard"});
    boxes.answerChoices({PlateFormat(16, 24).description()});
    window.newSizeAct()->trigger();
    // Only a refusal of a series or of its plan would open a box from here.
    boxes.boxes.clear();
    form->fillOrderComboBox->setCurrentIndex(1);
    const QList<DoseResponse> screen = {{"Compound A", "B2", "D9", {"B_10", "C_10"}},
                                        {"Compound B", "B_13", "D_20", {"B_21", "C_21"}},
                                        {"Compound C", "G2", "I9", {"G_10", "H_10"}},
                                        {"Compound D", "G_13", "I_20", {"G_21", "H_21"}}};
    for (const DoseResponse &series : screen)
        enterSeries(window, series);
    // All four, the later ones with Control held, for the procedure of the
    // whole plate.
    for (int k = 0; k < screen.size(); ++k)
        selectSeries(window, screen.at(k), k == 0 ? Qt::NoModifier : Qt::ControlModifier);
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    for (const ModalBoxes::Box &box : boxes.boxes)
        qWarning("%s", qPrintable(box.text));
    if (!boxes.boxes.isEmpty() || !shoot(out.filePath("dose-response-384.png")))
        return 1;

    // The bench of a robot with racks of 24 tubes and two pipettes.
    bool shot = false;
    QTimer::singleShot(0, &window, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        const QList<QPair<QString, QString>> names = {
            {"stockTypeEdit", "opentrons_24_tuberack_nest_1.5ml_snapcap"},
            {"tubeTypeEdit", "opentrons_24_tuberack_nest_2ml_snapcap"},
            {"diluentTypeEdit", "opentrons_15_tuberack_falcon_15ml_conical"},
            {"vehicleTypeEdit", "nest_1_reservoir_195ml"},
            {"bufferTypeEdit", "nest_12_reservoir_15ml"},
            {"plateTypeEdit", "corning_384_wellplate_112ul_flat"},
            {"pipetteEdit", "p20_single_gen2"},
            {"tipRackTypeEdit", "opentrons_96_tiprack_20ul"},
            {"leftPipetteEdit", "p300_single_gen2"},
            {"leftTipRackTypeEdit", "opentrons_96_tiprack_300ul"}};
        for (const auto &name : names)
            dialog->findChild<QLineEdit *>(name.first)->setText(name.second);
        shot = shoot(out.filePath("bench-and-robot.png"));
        dialog->close();
    });
    window.limitsAct()->trigger();
    if (!shot)
        return 1;

    // Twelve compounds of 8 points 1:3 in triplicate, 16 controls, one
    // ring left empty, placed at random on a 384-well plate.
    QTemporaryDir lists;
    QFile list(lists.filePath("screen.csv"));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    list.write("Compound,Stock,Stock_units,Molar_mass,Vehicle,Vehicle_in_stock,Top,Top_units,Factor,Points\n");
    for (int k = 1; k <= 12; ++k)
        list.write(QStringLiteral("Compound %1,10,mM,300,DMSO,100,10,uM,3,8\n").arg(k).toUtf8());
    list.close();
    shot = false;
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, &window, [&] {
        auto *dialog = qobject_cast<DesignDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        waiting.stop();
        dialog->findChild<QComboBox *>("designPlate")->setCurrentIndex(1);
        dialog->findChild<QSpinBox *>("designReplicates")->setValue(3);
        dialog->findChild<QSpinBox *>("designControls")->setValue(16);
        dialog->findChild<QSpinBox *>("designAvoidEdge")->setValue(1);
        dialog->findChild<QComboBox *>("designPlacement")->setCurrentIndex(1);
        dialog->findChild<QLineEdit *>("designSeed")->setText("2026");
        boxes.answerFileDialogs({list.fileName()});
        QTest::mouseClick(dialog->findChild<QPushButton *>("designChooseList"), Qt::LeftButton);
        shot = shoot(out.filePath("design-plates.png"));
        dialog->reject();
    });
    waiting.start(10);
    for (QAction *action : window.fileMenu()->actions()) {
        if (action->text() == QLatin1String("&Design Plates..."))
            action->trigger();
    }
    return shot ? 0 : 1;
}
