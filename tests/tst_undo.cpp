#include "app/mainwindow.h"
#include "app/pipettinglimitsdialog.h"
#include "app/platecommand.h"
#include "app/undobound.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plan/platechecks.h"
#include "core/plan/plateplan.h"
#include "core/plan/seriesplan.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

// Undo and redo of every change to the plate, through the real window:
// each step restores every cell exactly and the plate's limits, the modified
// marker follows the undo stack's clean state, and the title keeps the file
// of the plate each step returns to.
class UndoTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void undoAndRedoEverything_data();
    void undoAndRedoEverything();
    void limitsChangeIsAStep();
    void cleanStateIsTheMarker();
    void undoPastASaveKeepsTheFile();
    void menuAndToolBar();
    void oldestStepsDropPastTheBound();

private:
    void step(const QString &step);
    // types a well capacity into the Pipetting limits dialog and confirms it
    void changeWellCapacity(const QString &typed);
    // presses keys in the window, made active as a user's click makes it
    void pressKeys(const QKeySequence &keys);
    QByteArray fileBytes(const QString &fileName) const;
    // every cell with its type, and every row's molar mass
    QStringList typedPlate() const;
    // the findings the window holds for the plate, and those a check of the
    // plate as it stands finds
    QStringList findingsHeld() const;
    QStringList findingsOfPlate() const;
    // the wells the table shows, which are always the plate's selection
    // the plate rows the table shows, top to bottom
    QVector<int> tableWells() const;

    MainWindow *window = nullptr;
    ModalBoxes *boxes = nullptr;
    QTemporaryDir dir;
};

void UndoTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void UndoTest::init()
{
    // The form starts from the last apply: each test starts from none.
    QSettings().clear();
    window = PlateHarness::showMainWindow();
    boxes = new ModalBoxes;
}

void UndoTest::cleanup()
{
    delete boxes;
    delete window;
}

QStringList UndoTest::typedPlate() const
{
    const QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    QStringList cells;
    for (int row = 0; row < plate->rowCount(); ++row) {
        for (int column = 0; column < plate->columnCount(); ++column) {
            const QVariant value = plate->index(row, column).data(Qt::EditRole);
            cells.append(QString::fromLatin1(value.typeName()) + ':' + value.toString());
        }
        cells.append("molar mass:" + plate->index(row, 0).data(molarMassRole).toString());
    }
    return cells;
}

QStringList UndoTest::findingsHeld() const
{
    QStringList texts;
    for (const Finding &finding : window->notes().findings())
        texts.append(finding.text());
    return texts;
}

QStringList UndoTest::findingsOfPlate() const
{
    QStringList texts;
    const QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    PlateChecks fresh;
    for (const Finding &finding : planPlate(seriesRows(plate), window->limits(), &fresh).findings)
        texts.append(finding.text());
    return texts;
}

QVector<int> UndoTest::tableWells() const
{
    const QSortFilterProxyModel *table = window->selectionWidget()->proxyModel();
    QVector<int> wells;
    for (int row = 0; row < table->rowCount(); ++row)
        wells.append(table->mapToSource(table->index(row, PlateColumn::Well)).row());
    return wells;
}

void UndoTest::step(const QString &step)
{
    const QStringList words = step.split(' ');
    DilutionDefinerUi *form = window->dilutionDefiner()->form();
    if (words.first() == "apply") {
        // apply FIRST LAST STOCK UNIT MOLARMASS [WELLVOLUME]
        PlateHarness::dragOver(window->plateView(), words.at(1), words.at(2));
        PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
        entry.stock = words.at(3);
        entry.stockUnit = words.at(4);
        entry.seriesUnit = words.at(4) == "mM" ? "uM" : "ng/ul";
        entry.molarMass = words.at(5);
        if (words.size() > 6)
            entry.volume = words.at(6);
        PlateHarness::fillForm(form, entry);
        QTest::mouseClick(form->applyButton, Qt::LeftButton);
    } else if (words.first() == "edit") {
        // edit WELL COLUMN TEXT, typed into the table as a user would
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        PlateHarness::clickWell(window->plateView(), words.at(1));
        QTableView *table = window->selectionWidget()->tableView();
        const QRect cell = table->visualRect(table->model()->index(0, words.at(2).toInt()));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, words.at(3));
        QTest::keyClick(editor, Qt::Key_Return);
        // The table commits the typed text once its event loop runs.
        QTRY_COMPARE(PlateHarness::plateCell(window, words.at(1), words.at(2).toInt()).toString(), words.at(3));
    } else if (words.first() == "new") {
        boxes->answerBoxes({"Discard"});
        window->newAct()->trigger();
    } else if (words.first() == "open") {
        if (window->workInProgress())
            boxes->answerBoxes({"Discard"});
        boxes->answerFileDialogs({QFINDTESTDATA("data/" + words.at(1))});
        window->openAct()->trigger();
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

void UndoTest::changeWellCapacity(const QString &typed)
{
    QTimer::singleShot(0, this, [typed] {
        auto *dialog = qobject_cast<PipettingLimitsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        PlateHarness::typeInto(dialog->findChild<QDoubleSpinBox *>("wellCapacitySpin"), typed);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window->limitsAct()->trigger();
}

void UndoTest::pressKeys(const QKeySequence &keys)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, keys);
}

QByteArray UndoTest::fileBytes(const QString &fileName) const
{
    QFile file(fileName);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

void UndoTest::undoAndRedoEverything_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts"); // the undo action's text after each step
    QTest::addColumn<bool>("findings");     // whether some state has findings

    QTest::newRow("apply, edit, new plate")
        << QStringList{"apply A1 A4 1000 ng/ul 14300", "edit A2 2 Lysozyme,x", "new"}
        << QStringList{"&Undo Apply to 4 wells", "&Undo Edit Sample of A2", "&Undo New Plate"} << false;
    QTest::newRow("two series of different molar mass")
        << QStringList{"apply A1 A4 1000 ng/ul 14300", "apply B1 B3 1 mM 50000", "edit B3 4 7.5"}
        << QStringList{"&Undo Apply to 4 wells", "&Undo Apply to 3 wells", "&Undo Edit Concentration of B3"} << false;
    QTest::newRow("open over a plate, then apply over the file")
        << QStringList{"apply C1 C2 5 mg/ml 1000", "open worked-example.xml", "apply A3 A4 1 mM 250"}
        << QStringList{"&Undo Apply to 2 wells", "&Undo Open worked-example.xml", "&Undo Apply to 2 wells"} << false;
    QTest::newRow("apply to one well, then a new plate")
        << QStringList{"apply H_12 H_12 1000 ng/ul 1", "new"}
        << QStringList{"&Undo Apply to 1 well", "&Undo New Plate"} << false;
    QTest::newRow("wells overfilled, then filled as they hold")
        << QStringList{"apply A1 A4 1000 ng/ul 14300 500", "apply A1 A4 1000 ng/ul 14300", "apply B1 B4 1000 ng/ul 1 400"}
        << QStringList{"&Undo Apply to 4 wells", "&Undo Apply to 4 wells", "&Undo Apply to 4 wells"} << true;
}

void UndoTest::undoAndRedoEverything()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    QFETCH(bool, findings);
    // Each state of the plate, typed cell by cell, and the procedures of
    // all its series, as the exports and the command line make them; the
    // findings the window shows are always those of the plate it shows.
    const QAbstractItemModel *plate = window->selectionWidget()->proxyModel()->sourceModel();
    auto procedures = [plate] { return proceduresText(planSeries(findSeries(seriesRows(plate)), PipettingLimits()), true); };
    QList<QStringList> snapshots{typedPlate()};
    QStringList plans{procedures()};
    QList<QStringList> foundInState{findingsHeld()};
    QVERIFY(!window->undoAct()->isEnabled());
    for (int k = 0; k < steps.size(); ++k) {
        step(steps.at(k));
        QCOMPARE(window->undoAct()->text(), texts.at(k));
        snapshots.append(typedPlate());
        plans.append(procedures());
        foundInState.append(findingsHeld());
        QCOMPARE(foundInState.last(), findingsOfPlate());
        QVERIFY(snapshots.last() != snapshots.at(k));
    }
    QCOMPARE(std::any_of(foundInState.cbegin(), foundInState.cend(), [](const QStringList &found) {
        return !found.isEmpty();
    }), findings);
    QVERIFY(std::any_of(plans.cbegin(), plans.cend(), [](const QString &text) {
        return text.contains("Total stock consumption");
    }));

    for (int k = steps.size() - 1; k >= 0; --k) {
        window->undoAct()->trigger();
        QCOMPARE(typedPlate(), snapshots.at(k));
        QCOMPARE(procedures(), plans.at(k));
        QCOMPARE(findingsHeld(), foundInState.at(k));
        QCOMPARE(findingsHeld(), findingsOfPlate());
        QCOMPARE(tableWells(), window->plateView()->selectedWells());
    }
    QVERIFY(!window->undoAct()->isEnabled());
    for (int k = 1; k <= steps.size(); ++k) {
        window->redoAct()->trigger();
        QCOMPARE(typedPlate(), snapshots.at(k));
        QCOMPARE(procedures(), plans.at(k));
        QCOMPARE(findingsHeld(), foundInState.at(k));
        QCOMPARE(tableWells(), window->plateView()->selectedWells());
    }
    QVERIFY(!window->redoAct()->isEnabled());
    // A step crossed twice still knows both sides.
    for (int k = steps.size() - 1; k >= 0; --k) {
        window->undoAct()->trigger();
        QCOMPARE(typedPlate(), snapshots.at(k));
    }
}

// The limits are the plate's: a change of them in the dialog is a step of
// its own, and each step brings back the limits of the state it reaches
// with the findings under them.
void UndoTest::limitsChangeIsAStep()
{
    step("apply A1 A4 1000 ng/ul 14300 300");
    QVERIFY(findingsHeld().isEmpty());
    changeWellCapacity("250");
    QCOMPARE(window->undoAct()->text(), QStringLiteral("&Undo Change pipetting limits"));
    // 300 ul in each well no longer fit.
    QVERIFY(!findingsHeld().isEmpty());
    const QStringList tooFull = findingsHeld();
    QCOMPARE(tooFull, findingsOfPlate());

    window->undoAct()->trigger();
    QCOMPARE(window->limits().wellCapacity, 360.0);
    QVERIFY(findingsHeld().isEmpty());
    window->redoAct()->trigger();
    QCOMPARE(window->limits().wellCapacity, 250.0);
    QCOMPARE(findingsHeld(), tooFull);

    // An apply under the new limits returns to them when undone.
    step("apply A1 A4 1000 ng/ul 14300 200");
    QVERIFY(findingsHeld().isEmpty());
    window->undoAct()->trigger();
    QCOMPARE(window->limits().wellCapacity, 250.0);
    QCOMPARE(findingsHeld(), tooFull);

    // Limits confirmed as they are change nothing.
    const int steps = window->undoStack()->count();
    changeWellCapacity("250");
    QCOMPARE(window->undoStack()->count(), steps);
}

void UndoTest::cleanStateIsTheMarker()
{
    step("apply A1 A4 1000 ng/ul 14300");
    QVERIFY(window->workInProgress());
    boxes->answerFileDialogs({dir.filePath("clean.xml")});
    window->saveAct()->trigger();
    QVERIFY(window->undoStack()->isClean());
    QVERIFY(!window->workInProgress());
    QVERIFY(!window->isWindowModified());

    step("edit A1 2 changed");
    QVERIFY(window->workInProgress());
    QVERIFY(window->isWindowModified());
    // Undoing back to the saved state shows the plate as unchanged again.
    window->undoAct()->trigger();
    QVERIFY(window->undoStack()->isClean());
    QVERIFY(!window->workInProgress());
    QVERIFY(!window->isWindowModified());
    window->redoAct()->trigger();
    QVERIFY(window->workInProgress());
    QVERIFY(window->isWindowModified());
    // One step further back than the save is a change as well.
    window->undoAct()->trigger();
    window->undoAct()->trigger();
    QVERIFY(window->workInProgress());
    QCOMPARE(window->undoAct()->isEnabled(), false);
}

// Undoing past a save leaves the plate in the file it was saved to: only
// the modified marker comes back, and Save writes to that file unasked. Each
// state keeps the file of its own plate: undoing an Open returns to the
// plate before it and its file.
void UndoTest::undoPastASaveKeepsTheFile()
{
    step("apply A1 A4 1000 ng/ul 14300");
    const QString kept = dir.filePath("kept.tessaro");
    boxes->answerFileDialogs({kept});
    pressKeys(QKeySequence::Save);
    QCOMPARE(window->windowTitle(), QStringLiteral("kept.tessaro[*] - Tessaro"));
    QVERIFY(!window->isWindowModified());

    pressKeys(QKeySequence::Undo);
    QCOMPARE(window->windowTitle(), QStringLiteral("kept.tessaro[*] - Tessaro"));
    QVERIFY(window->isWindowModified());
    pressKeys(QKeySequence::Save);
    QCOMPARE(boxes->fileDialogCaptions.size(), 1);
    QVERIFY(!window->isWindowModified());
    QVERIFY(!fileBytes(kept).contains("Lysozyme"));
    pressKeys(QKeySequence::Redo);
    QCOMPARE(window->windowTitle(), QStringLiteral("kept.tessaro[*] - Tessaro"));
    QVERIFY(window->isWindowModified());

    // An opened file saved under another name: undoing past the save and
    // the Open, then redoing, shows each plate under its own file.
    step("open two-series.xml");
    step("apply C1 C3 1000 ng/ul 14300");
    const QString copy = dir.filePath("copy.xml");
    boxes->answerFileDialogs({copy});
    pressKeys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QCOMPARE(window->windowTitle(), QStringLiteral("copy.xml[*] - Tessaro"));
    pressKeys(QKeySequence::Undo);
    QCOMPARE(window->windowTitle(), QStringLiteral("copy.xml[*] - Tessaro"));
    pressKeys(QKeySequence::Undo);
    QCOMPARE(window->windowTitle(), QStringLiteral("kept.tessaro[*] - Tessaro"));
    pressKeys(QKeySequence::Redo);
    QCOMPARE(window->windowTitle(), QStringLiteral("copy.xml[*] - Tessaro"));
    QVERIFY(window->isWindowModified());
    pressKeys(QKeySequence::Redo);
    QVERIFY(!window->isWindowModified());
}

void UndoTest::menuAndToolBar()
{
    const QList<QAction *> edit = window->editMenu()->actions();
    QCOMPARE(edit.mid(0, 2), QList<QAction *>({window->undoAct(), window->redoAct()}));
    QCOMPARE(window->undoAct()->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(window->redoAct()->shortcut(), QKeySequence(QKeySequence::Redo));
    QVERIFY(!window->undoAct()->icon().isNull());
    QVERIFY(!window->undoAct()->isEnabled());
    QVERIFY(!window->redoAct()->isEnabled());
    step("apply A1 A4 1000 ng/ul 14300");
    QVERIFY(window->undoAct()->isEnabled());
    QTest::keySequence(window, QKeySequence::Undo);
    QVERIFY(PlateHarness::plateCell(window, "A4", PlateColumn::Concentration).toString().isEmpty());
    QVERIFY(window->redoAct()->isEnabled());
}

// A history past its memory bound lets its oldest steps go, says so once,
// and undoes what it kept exactly, back to the plate the dropped steps left
// and to the state last saved.
void UndoTest::oldestStepsDropPastTheBound()
{
    // A few whole-plate steps of a 96-well plate.
    window->undoBound()->setBytes(12 * 1024);
    const QString said = QStringLiteral("The oldest undo steps were dropped: undo keeps at most 12 KiB of steps.");
    QStringList messages;
    connect(window->statusBar(), &QStatusBar::messageChanged, this, [&messages](const QString &message) {
        messages.append(message);
    });
    // Steps go until the rest hold three quarters of the bound, so that the
    // next steps find room before any more go.
    qint64 heldAfterDrop = -1;
    connect(window->undoBound(), &UndoBound::stepsDropped, this, [&heldAfterDrop, this] {
        heldAfterDrop = 0;
        for (int k = 0; k < window->undoStack()->count(); ++k)
            heldAfterDrop += static_cast<const PlateCommand *>(window->undoStack()->command(k))->bytes();
    });
    PlateHarness::dragOver(window->plateView(), "A1", "H_12");
    DilutionDefinerUi *form = window->dilutionDefiner()->form();
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    QList<QStringList> plates{typedPlate()};
    constexpr int applies = 12;
    for (int k = 1; k <= applies; ++k) {
        entry.maxVal = QString::number(100 + k);
        entry.sample = QStringLiteral("Sample %1").arg(k);
        PlateHarness::fillForm(form, entry);
        QTest::mouseClick(form->applyButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        plates.append(typedPlate());
        if (k == applies - 2) {
            boxes->answerFileDialogs({dir.filePath("bounded.xml")});
            window->saveAsAct()->trigger();
        }
    }
    const int kept = window->undoStack()->count();
    QVERIFY2(kept > 1 && kept < applies, qPrintable(QString::number(kept)));
    QCOMPARE(messages.count(said), 1);
    QVERIFY2(heldAfterDrop > 0 && heldAfterDrop <= 12 * 1024 / 4 * 3, qPrintable(QString::number(heldAfterDrop)));
    QVERIFY(window->isWindowModified());

    // Back to the state saved, which the history kept as its clean state.
    window->undoAct()->trigger();
    window->undoAct()->trigger();
    QCOMPARE(typedPlate(), plates.at(applies - 2));
    QVERIFY(!window->isWindowModified());
    for (int k = 2; k < kept; ++k)
        window->undoAct()->trigger();
    QVERIFY(!window->undoAct()->isEnabled());
    QCOMPARE(typedPlate(), plates.at(applies - kept));
    QCOMPARE(findingsHeld(), findingsOfPlate());
    QVERIFY(window->isWindowModified());
    for (int k = 0; k < kept; ++k)
        window->redoAct()->trigger();
    QCOMPARE(typedPlate(), plates.at(applies));
}

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
