// Walks the road of a typical use in the real window on a real display and
// writes what the screen shows at start-up, after the calculation, with a
// stock too strong to pipette, and in a window the size of a laptop screen.

#include "app/mainwindow.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "plate/plateview.h"
#include "plateharness.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

bool shoot(const QString &fileName)
{
    QTest::qWait(500);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(fileName, "PNG");
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));

    MainWindow window;
    window.showMaximized();
    // Without a window manager nothing maximises the window, so it is given
    // the whole screen itself.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    if (!QTest::qWaitForWindowExposed(&window) || !shoot(out.filePath("startup.png")))
        return 1;

    DilutionDefinerUi *form = window.dilutionDefiner->ui.get();
    PlateHarness::dragOver(window.plateView, "A1", "A4");
    PlateHarness::fillForm(form, PlateHarness::workedExampleEntry());
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    QTest::mouseClick(form->calculateButton, Qt::LeftButton);
    if (!shoot(out.filePath("calculated.png")))
        return 1;

    PlateHarness::FormEntry strong = PlateHarness::workedExampleEntry();
    strong.stock = "100000";
    PlateHarness::dragOver(window.plateView, "A1", "A4");
    PlateHarness::fillForm(form, strong);
    QTest::mouseClick(form->applyButton, Qt::LeftButton);
    if (!shoot(out.filePath("findings.png")))
        return 1;

    window.setGeometry(QRect(QPoint(0, 0), QSize(1366, 768)));
    QTest::qWait(300);
    return QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1366, 768).save(out.filePath("laptop.png"), "PNG")
            ? 0
            : 1;
}
