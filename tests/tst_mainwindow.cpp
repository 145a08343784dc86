/*
 * Drives a real main window with Qt Test and compares what a user sees of it with fixed text,
 * order and geometry. Before a test function runs, init shows a fresh maximised window in the
 * shared window pointer, and cleanup deletes whatever that pointer then holds. The functions
 * ending in _data supply rows for the function of the same name, which runs once per row with a
 * new window. Docks are found by title through a small lookup. The last test is the longest: it
 * lays a dilution on the plate, starts a new plate and expects the state of the start back.
 */
#include "app/mainwindow.h"
#include "core/plate/plateformat.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"

#include <QAction>
#include <QDockWidget>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

// The frame: title, menus, tool bar, docks, status bar and about box.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startUp();
    void menus();
    void actions_data();
    void actions();
    void toolBar();
    void docks_data();
    void docks();
    void viewEntriesToggleDocks();
    void aboutBox();
    void quitCloses();
    void newPlateShowsTheEmptyPlate_data();
    void newPlateShowsTheEmptyPlate();

private:
    QDockWidget *dock(const QString &title) const;

    MainWindow *window = nullptr;
};

void MainWindowTest::initTestCase()
{
    // Resources that are linked in from a static library are registered only by such an explicit
    // call. The macro declares a function, so it has to stand outside any namespace.
    Q_INIT_RESOURCE(resources);
}

void MainWindowTest::init()
{
    window = new MainWindow;
    window->showMaximized();
    // Geometry, visibility and shortcuts mean little until the window system has shown the window,
    // so the tests start after that.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void MainWindowTest::cleanup()
{
    delete window;
}

QDockWidget *MainWindowTest::dock(const QString &title) const
{
    // The search goes through all descendants, and a title that matches none gives nullptr. A
    // caller that does not check the result relies on the title being right.
    for (QDockWidget *candidate : window->findChildren<QDockWidget *>()) {
        if (candidate->windowTitle() == title)
            return candidate;
    }
    return nullptr;
}

void MainWindowTest::startUp()
{
    // The title is returned with its [*] placeholder. Qt shows an asterisk there while the window
    // is marked modified, and nothing otherwise.
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Tessaro"));
    // The state is a set of flags, so one bit is tested rather than the whole value compared.
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Ready"));
    QVERIFY(!window->workInProgress());
    QVERIFY(window->textEdit()->toPlainText().isEmpty());
    // The procedure is the plan's, never typed.
    QVERIFY(window->textEdit()->isReadOnly());
    QCOMPARE(window->centralWidget(), static_cast<QWidget *>(window->plateView()));
}

void MainWindowTest::menus()
{
    // Separators are written as "|", so their places are compared along with the entries. The
    // texts keep the & of their mnemonics, which makes a changed access key fail too.
    QStringList bar;
    for (QAction *action : window->menuBar()->actions())
        bar.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(bar, QStringList({"&File", "&Edit", "&View", "|", "&About"}));

    QStringList file;
    for (QAction *action : window->fileMenu()->actions())
        file.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(file, QStringList({"&New Plate", "New Plate of Another Si&ze...", "&Save...", "Save &As...", "&Open...", "Open &Recent", "Import &Layout...", "&Design Plates...",
                                "Print Pre&view...", "&Print...", "&Export", "|", "&Quit"}));
    QCOMPARE(window->saveAsAct()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));

    QStringList view;
    // An entry that cannot be checked fails here, a separator included, so this menu may hold
    // nothing but toggles. They start checked because the docks start visible.
    for (QAction *action : window->viewMenu()->actions()) {
        view.append(action->text());
        QVERIFY(action->isCheckable());
        QVERIFY(action->isChecked());
    }
    QCOMPARE(view, QStringList({"Table View", "Dilution", "Text View", "Findings"}));
    QCOMPARE(window->aboutMenu()->actions(), QList<QAction *>{window->aboutAct()});
}

void MainWindowTest::actions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<QString>("statusTip");
    // A standard key stands for whatever the platform binds to it, so the rows hold on each
    // platform. The empty sequence of the last row means that the action must have no shortcut.
    QTest::newRow("new") << "&New Plate" << QKeySequence(QKeySequence::New) << true << "Create a new plate";
    QTest::newRow("open") << "&Open..." << QKeySequence(QKeySequence::Open) << true << "Open existing experiment";
    QTest::newRow("save") << "&Save..." << QKeySequence(QKeySequence::Save) << true << "Save the current form plate";
    QTest::newRow("quit") << "&Quit" << QKeySequence(QKeySequence::Quit) << false << "Quit the application";
    QTest::newRow("about") << "&About" << QKeySequence() << false << "Show the application's About box";
}

void MainWindowTest::actions()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, hasIcon);
    QFETCH(QString, statusTip);
    QAction *action = nullptr;
    // The row names its action by text. A renamed entry matches no candidate, and the null check
    // after the loop reports it before the pointer is used.
    for (QAction *candidate : {window->newAct(), window->openAct(), window->saveAct(), window->quitAct(), window->aboutAct()}) {
        if (candidate->text() == text)
            action = candidate;
    }
    QVERIFY(action);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(!action->icon().isNull(), hasIcon);
    QCOMPARE(action->statusTip(), statusTip);
    // Hovering over the entry in its open menu shows the status tip.
    QMenu *menu = window->fileMenu()->actions().contains(action) ? window->fileMenu() : window->aboutMenu();
    // popup returns at once, where exec would wait in the menu's own event loop and never reach
    // the hover below.
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QPoint entry = menu->actionGeometry(action).center();
    // The event is built by hand and sent straight to the menu, so the test does not depend on the
    // real pointer. The entry's centre is given in the menu's coordinates and again in those of
    // the screen.
    QMouseEvent move(QEvent::MouseMove, entry, menu->mapToGlobal(entry), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    QTRY_COMPARE(window->statusBar()->currentMessage(), statusTip);
    menu->close();
}

void MainWindowTest::toolBar()
{
    QCOMPARE(window->fileToolBar()->windowTitle(), QStringLiteral("File"));
    QCOMPARE(window->toolBarArea(window->fileToolBar()), Qt::TopToolBarArea);
    // The whole list is compared, so order counts, and a separator would show up as one more
    // action.
    QCOMPARE(window->fileToolBar()->actions(),
             QList<QAction *>({window->newAct(), window->saveAct(), window->openAct(), window->printAct(), window->undoAct()}));
    // QIcon may return a smaller pixmap than asked for, and an empty one for a null icon. The full
    // 32 by 32 therefore shows that the icon can fill that size.
    const QPixmap icon = window->newAct()->icon().pixmap(32, 32);
    QCOMPARE(icon.size(), QSize(32, 32));
}

void MainWindowTest::docks_data()
{
    QTest::addColumn<QString>("title");
    // The areas travel as int, which QtTest can store and print without a further type
    // declaration. The test casts the window's values the same way.
    QTest::addColumn<int>("allowed");
    QTest::addColumn<int>("area");
    // This dock may go to three sides but not to the bottom, while the other docks may go to all
    // four.
    QTest::newRow("table") << "Table View"
                           << int(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::TopDockWidgetArea)
                           << int(Qt::RightDockWidgetArea);
    QTest::newRow("dilution") << "Dilution" << int(Qt::AllDockWidgetAreas) << int(Qt::LeftDockWidgetArea);
    QTest::newRow("text") << "Text View" << int(Qt::AllDockWidgetAreas) << int(Qt::RightDockWidgetArea);
    QTest::newRow("findings") << "Findings" << int(Qt::AllDockWidgetAreas) << int(Qt::BottomDockWidgetArea);
}

void MainWindowTest::docks()
{
    QFETCH(QString, title);
    QFETCH(int, allowed);
    QFETCH(int, area);
    // The offscreen screen is smaller than the docks and the plate need.
    window->showNormal();
    window->resize(1400, 900);
    // The window system may apply the new size later, so the comparison is retried until it holds.
    // The positions below are read after that.
    QTRY_COMPARE(window->size(), QSize(1400, 900));
    QDockWidget *found = dock(title);
    QVERIFY(found);
    QCOMPARE(int(found->allowedAreas()), allowed);
    QCOMPARE(int(window->dockWidgetArea(found)), area);
    QCOMPARE(found->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                    | QDockWidget::DockWidgetFloatable);
    // From here on the checks do not depend on the row and run again for each one. The text edit
    // need only lie somewhere inside its dock, while the selection widget must be the dock's own
    // widget.
    QCOMPARE(dock("Table View")->widget(), static_cast<QWidget *>(window->selectionWidget()));
    QVERIFY(dock("Text View")->widget()->isAncestorOf(window->textEdit()));
    // Docked widgets and the central widget have their geometry in the main window's coordinates,
    // which is why their edges can be compared directly.
    QVERIFY(dock("Text View")->geometry().top() > dock("Table View")->geometry().bottom());
    QVERIFY(dock("Dilution")->geometry().right() < window->plateView()->geometry().left());
    QVERIFY(window->selectionWidget()->minimumWidth() == 300 && window->selectionWidget()->maximumWidth() == 800);
}

void MainWindowTest::viewEntriesToggleDocks()
{
    // Each entry must carry the title of its dock, since the text is what finds it. The second
    // trigger brings the dock back, so the next one is tested from the same layout.
    for (QAction *entry : window->viewMenu()->actions()) {
        QDockWidget *target = dock(entry->text());
        QVERIFY(target->isVisible());
        entry->trigger();
        QVERIFY(!target->isVisible());
        QVERIFY(!entry->isChecked());
        entry->trigger();
        QVERIFY(target->isVisible());
    }
}

void MainWindowTest::aboutBox()
{
    // This has to exist before the action is triggered: a modal box runs its own event loop, and
    // the test would otherwise wait in it.
    ModalBoxes boxes;
    // The window was already built by init when the version is set, so the box passes only if it
    // reads the version on opening.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    window->aboutAct()->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("About Tessaro"));
    // The version stands below the text.
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("Tessaro is a free dilution calculator. It can do serial dilutions <b> with non-constant "
                            "sample volumes</b> and <b>custom concentration steps.</b> Let Tessaro do the math!"
                            "<p>Version 9.8.7</p>"));
}

void MainWindowTest::quitCloses()
{
    // Without unsaved changes nothing is asked.
    ModalBoxes boxes;
    // The pointer is used after this and deleted in cleanup, so quitting has to hide the window
    // without destroying it.
    window->quitAct()->trigger();
    QVERIFY(!window->isVisible());
    QVERIFY(boxes.boxes.isEmpty());
}

void MainWindowTest::newPlateShowsTheEmptyPlate_data()
{
    QTest::addColumn<QString>("stock");   // of the series on the plate before
    QTest::addColumn<QString>("summary"); // the status bar's word on it
    QTest::addColumn<QString>("size");    // picked under New Plate of Another Size, or none for New Plate
    const QString pipettable = QStringLiteral("All volumes can be pipetted");
    const QString problems = QStringLiteral("2 problems: ");
    // With a stock of 1000 the series works out. A stock of 50 is weaker than the 100 ng/ul asked
    // for in A4, so the plate has findings for the new one to clear. The summary is compared as a
    // beginning, which leaves the text after "2 problems: " free.
    QTest::newRow("New Plate") << "1000" << pipettable << QString();
    QTest::newRow("New Plate after problems") << "50" << problems << QString();
    QTest::newRow("New Plate of Another Size, the same size") << "1000" << pipettable << PlateFormat().description();
    QTest::newRow("New Plate of Another Size, the same size, after problems")
        << "50" << problems << PlateFormat().description();
    QTest::newRow("New Plate of Another Size, 384 wells") << "1000" << pipettable
                                                          << PlateFormat::ofWellCount(384).description();
}

// However a new plate is started, the window shows it as it showed the
// empty plate at start-up: no well named, shaded or marked, no finding, and
// the status bar's word of the start, not of the series that are gone.
void MainWindowTest::newPlateShowsTheEmptyPlate()
{
    QFETCH(QString, stock);
    QFETCH(QString, summary);
    QFETCH(QString, size);
    // The window from init gives way to one shown by the harness. It goes into the same pointer,
    // so cleanup deletes the replacement.
    delete window;
    window = PlateHarness::showMainWindow();
    const QString startUpMessage = window->statusBar()->currentMessage();
    QCOMPARE(startUpMessage, QStringLiteral("Ready"));
    ModalBoxes boxes;
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.stock = stock;
    PlateHarness::fillForm(window->dilutionDefiner()->form(), entry);
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    PlateHarness::waitForChecks(window);
    // The pointer is held across the change of plate and read again afterwards. This relies on the
    // view keeping the same item and giving it the new format, also when 96 wells become 384.
    const PlateItem *plate = window->plateView()->plate();
    // Index 3 is A4, as wells count along the row from 0. These checks make sure that there is
    // something to clear; without them the empty plate at the end would prove little.
    QCOMPARE(plate->look(3).wellLabel, QStringLiteral("100 ng/ul"));
    QVERIFY(plate->look(3).fillLevel > 0);
    QVERIFY(window->statusBar()->currentMessage().startsWith(summary));

    // The answer is set before the new plate is asked for, because the unsaved series brings up a
    // box. Exactly one box may appear, whichever way is taken.
    boxes.answerBoxes({"Discard"});
    if (size.isEmpty()) {
        // A shortcut reaches only the active window, so the key is sent after activation is
        // confirmed.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, QKeySequence::New);
    } else {
        boxes.answerChoices({size});
        window->newSizeAct()->trigger();
    }
    QCOMPARE(boxes.boxes.size(), 1);
    // The findings and the status message follow from checks that end after the new plate is set.
    // Read too early, they could still be those of the old series.
    PlateHarness::waitForChecks(window);
    QCOMPARE(plate->format().description(), size.isEmpty() ? PlateFormat().description() : size);
    // The count comes from the new format, so a plate of 384 wells is read to index 383, beyond
    // the wells that held the series.
    for (int well = 0; well < plate->format().wellCount(); ++well) {
        const WellLook &look = plate->look(well);
        QVERIFY2(look.wellLabel.isEmpty() && look.fillLevel == 0 && !look.findingMark,
                 qPrintable(QStringLiteral("well %1: '%2' at %3").arg(well).arg(look.wellLabel).arg(look.fillLevel)));
    }
    QCOMPARE(window->findingsList()->model()->rowCount(), 0);
    QCOMPARE(window->statusBar()->currentMessage(), startUpMessage);
}

// Widgets need a QApplication, which this main function creates. The include below is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
