// Walks the road of a typical use in the real window on a real display and
// writes what the screen shows at start-up, after the calculation, with a
// stock too weak for its series, with three compounds in triplicate, and in
// a window the size of a laptop screen, plates of 384 and 1536 wells, and
// a 384-well plate of four dose-response series.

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
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {

bool shoot(const QString &fileName)
{
    QTest::qWait(500);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(fileName, "PNG");
}

// One dose-response series of a compound screen: a sample in a block of
// wells, its points 1:3 across the columns, each point in replicate down a
// column.
struct DoseResponse
{
    QString sample;
    QString firstWell, lastWell;
    QString top;    // uM
    QString lowest; // uM: the top over 3 for each point after the first
    int replicates = 3;
};

// Enters a series through the form as a user does: the wells by rubber
// band, the sample, its stock and its range, then Apply.
void enterSeries(MainWindow &window, const DoseResponse &series)
{
    DilutionDefinerUi *form = window.dilutionDefiner()->form();
    PlateHarness::dragOver(window.plateView(), series.firstWell, series.lastWell);
    PlateHarness::typeInto(form->replicatesSpinBox, QString::number(series.replicates));
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.dilution = entry.sample = series.sample;
    entry.buffer = QStringLiteral("Assay buffer");
    entry.stock = QStringLiteral("10");
    entry.stockUnit = QStringLiteral("mM");
    entry.seriesUnit = QStringLiteral("uM");
    entry.molarMass = QStringLiteral("350");
    entry.volume = QStringLiteral("50");
    entry.minVal = series.lowest;
    entry.maxVal = series.top;
    entry.exponential = true;
    PlateHarness::fillForm(form, entry);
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

    // Four compounds, eight points 1:3 from 21.87 uM, in triplicate: each
    // fills three rows of eight columns, the replicates down the columns.
    ModalBoxes boxes;
    boxes.answerBoxes({"Discard"});
    boxes.answerChoices({PlateFormat(16, 24).description()});
    window.newSizeAct()->trigger();
    form->fillOrderComboBox->setCurrentIndex(1);
    const QList<DoseResponse> screen = {{"Compound A", "B2", "D9", "21.87", "0.01"},
                                        {"Compound B", "B_13", "D_20", "21.87", "0.01"},
                                        {"Compound C", "G2", "I9", "21.87", "0.01"},
                                        {"Compound D", "G_13", "I_20", "21.87", "0.01"}};
    for (const DoseResponse &series : screen)
        enterSeries(window, series);
    PlateHarness::clickWell(window.plateView(), "P_24");
    if (!shoot(out.filePath("dose-response-384.png")))
        return 1;
    return 0;
}
