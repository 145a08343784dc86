/*
 * Drives real main windows through Qt Test and checks what happens to a plate with unsaved
 * changes. Around each test, and each row of test data, init() empties the recovery folder and
 * makes a window and a ModalBoxes, and cleanup() deletes both. Answers to dialogs are queued in
 * ModalBoxes before the action that opens them, and afterwards the boxes shown are counted there.
 * A window deleted without being closed stands for a crash: its recovery file stays in the shared
 * folder, where RecoveryFile::orphans() lists it and offerRecovery() of a later window asks about
 * it.
 */
#include "app/mainwindow.h"
#include "app/recoveryfile.h"
#include "app/startup.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

// Unsaved work is never lost: New Plate, Open, Quit, closing the window and
// a dropped file ask first; the title names the file; a file named at
// start-up opens; a plate left unsaved by a crash can be restored.
class UnsavedWorkTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, apart from these first three; a slot ending in
    // _data supplies the rows for the test of the same name. Helpers therefore stay out of this
    // section, or they would run as tests.
    void initTestCase();
    void init();
    void cleanup();
    void askBeforeLosingWork_data();
    void askBeforeLosingWork();
    void failedSaveStopsTheAction();
    void nothingAskedWithoutChanges();
    void titleNamesTheFile();
    void fileFollowsUndo();
    void bothKindsOfExperimentFile();
    void fileArgumentOpens();
    void droppedFileOpens();
    void recentFiles();
    void recoveryFileRestores();
    void recoveryFileDiscarded();
    void eachWindowKeepsItsOwn();
    void newestOfferedFirst();
    void unreadableRecoveryKept();
    void restoreComesBeforeTheFileNamed_data();
    void restoreComesBeforeTheFileNamed();
    void failedRecoveryWriteShown();
    void staleLocksCleared();
    void crashedWindowOfThisProcessIdOffered();
    void lockTakenOnceTheFolderCanBeMade();
    void temporaryFilesOfEndedWindowsCleared_data();
    void temporaryFilesOfEndedWindowsCleared();
    void recoveryFilesAreTheUsersAlone();
    void askBeforeOverwritingChangedFile_data();
    void askBeforeOverwritingChangedFile();

private:
    // Makes unsaved work in the window that the member points to, so a test with two windows has
    // to swap the pointers first.
    void applyWorkedExample();
    QStringList plate() const;
    QByteArray fileBytes(const QString &fileName) const;
    // has the window write its recovery file now
    void writeRecovery(MainWindow *target);
    // a recovery file left by a window that no longer runs
    void leaveOrphan(const QString &name, const QByteArray &bytes, const QDateTime &written);
    // the mode of a file or folder, as chmod sets it
    static int modeOf(const QString &path);

    // The window under test, owned here. A test that deletes it must set it to null or to a new
    // window, since cleanup() deletes it again.
    MainWindow *window = nullptr;
    ModalBoxes *boxes = nullptr;
    // Lives as long as the test object, so files written by one test or row are still there for
    // the next. File names have to differ, or the old file has to be removed first.
    QTemporaryDir dir;
};

void UnsavedWorkTest::initTestCase()
{
    // Resources linked in from a static library are not registered by themselves; this call does
    // it before the first window is made.
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void UnsavedWorkTest::init()
{
    // Done before the window is made, because a window puts its lock file into this folder as it
    // starts.
    QDir(RecoveryFile::folder()).removeRecursively();
    window = PlateHarness::showMainWindow();
    boxes = new ModalBoxes;
}

void UnsavedWorkTest::cleanup()
{
    delete boxes;
    // Deleting a null pointer does nothing, so a test may leave the window null.
    delete window;
}

void UnsavedWorkTest::applyWorkedExample()
{
    // The drag selects the wells A1 to A4, which the dilution is applied to; the click on Apply is
    // what changes the plate.
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    PlateHarness::fillForm(window->dilutionDefiner()->form(), PlateHarness::workedExampleEntry());
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
}

QStringList UnsavedWorkTest::plate() const
{
    // Reads the model below the proxy, so comparing two plates does not depend on how the proxy
    // arranges the rows.
    return PlateHarness::cellTexts(window->selectionWidget()->proxyModel()->sourceModel());
}

QByteArray UnsavedWorkTest::fileBytes(const QString &fileName) const
{
    QFile file(fileName);
    // A file that cannot be opened gives an empty array, so a following contains() check fails
    // rather than passing by accident.
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

void UnsavedWorkTest::askBeforeLosingWork_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    // Four actions with three answers each give twelve rows, with tags such as "open, Save".
    for (const char *action : {"new plate", "open", "quit", "close"}) {
        for (const char *answer : {"Save", "Discard", "Cancel"})
            QTest::addRow("%s, %s", action, answer) << action << answer;
    }
}

void UnsavedWorkTest::askBeforeLosingWork()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    applyWorkedExample();
    QVERIFY(window->workInProgress());
    const QStringList changed = plate();
    // The row's tag without its comma names the file, for example "new plate Save.xml". Each row
    // thus has a name of its own in the shared folder, and the check that the file exists cannot
    // see one saved by another row.
    const QString saved = dir.filePath(QStringLiteral("%1.xml").arg(QString(QTest::currentDataTag()).remove(',')));
    const QString other = QFINDTESTDATA("data/molar-example.xml");

    boxes->answerBoxes({answer});
    // For "open, Save" two file dialogs come up, first the one to save and then the one to open,
    // so the answers are queued in that order.
    if (answer == "Save")
        boxes->answerFileDialogs({saved});
    if (action == "open")
        boxes->answerFileDialogs({other});
    if (action == "new plate") {
        window->newAct()->trigger();
    } else if (action == "open") {
        window->openAct()->trigger();
    } else if (action == "quit") {
        window->quitAct()->trigger();
    } else {
        // as the window manager asks
        QCloseEvent close;
        QApplication::sendEvent(window, &close);
        // Only QWidget::close() hides a window after an accepted close event. The event is sent by
        // hand here, so the test hides the window itself, and isVisible() below means the same for
        // quit and close.
        if (close.isAccepted())
            window->hide();
    }

    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Warning"));
    QCOMPARE(boxes->boxes.first().text, QStringLiteral("Experiment was modified, but not saved!"));
    // The file appears after Save alone; Discard and Cancel must not write one.
    QCOMPARE(QFile::exists(saved), answer == "Save");

    if (answer == "Cancel") {
        QCOMPARE(plate(), changed);
        QVERIFY(window->isVisible());
        QVERIFY(window->workInProgress());
        return;
    }
    if (answer == "Save") {
        QVERIFY(fileBytes(saved).contains("Dilution_name=\"Lysozyme\""));
        QVERIFY(fileBytes(saved).contains("Concentration=\"100\""));
    }
    const bool closes = action == "quit" || action == "close";
    QCOMPARE(window->isVisible(), !closes);
    // New Plate and Open replace the changed plate, and Save clears the flag. Quitting with
    // Discard does neither: the window closes with the changes still on its plate, so only then
    // does the work still count as unsaved.
    QCOMPARE(window->workInProgress(), closes && answer == "Discard");
    if (action == "new plate")
        QVERIFY(PlateHarness::plateCell(window, "A4", PlateColumn::Concentration).toString().isEmpty());
    if (action == "open")
        QCOMPARE(PlateHarness::plateCell(window, "B3", PlateColumn::Concentration).toString(), QStringLiteral("100"));
    // Closing must not clear the plate, whichever of Save and Discard was chosen.
    if (closes)
        QCOMPARE(plate(), changed);
}

void UnsavedWorkTest::failedSaveStopsTheAction()
{
    applyWorkedExample();
    const QStringList changed = plate();
    // A cancelled save dialog stops New Plate.
    boxes->answerBoxes({"Save"});
    // An empty name is what a file dialog returns when it is cancelled.
    boxes->answerFileDialogs({QString()});
    window->newAct()->trigger();
    QCOMPARE(plate(), changed);
    QVERIFY(window->workInProgress());

    // So does a save the disk refuses.
    const QString target = dir.filePath("protected.xml");
    QFile old(target);
    // "old content" and the line break are 12 bytes, so this also checks that the whole text was
    // written. The same text must still be there after the refused save.
    QVERIFY(old.open(QFile::WriteOnly) && old.write("old content\n") == 12);
    old.close();
    // The immutable flag stops both writing to the file and replacing it by a rename, even for
    // root, which plain permissions would not do. Setting it needs privileges and a file system
    // that knows it; execute() returns a value other than 0 also when chattr cannot be started,
    // and the test is then skipped.
    if (QProcess::execute("chattr", {"+i", target}) != 0)
        QSKIP("no way to make a file unwritable here");
    boxes->answerBoxes({"Save"});
    boxes->answerFileDialogs({target});
    window->quitAct()->trigger();
    // Taken off before the checks, because a failed check leaves the function at once and the
    // temporary folder could not be removed with an immutable file in it.
    QProcess::execute("chattr", {"-i", target});
    QVERIFY(window->isVisible());
    // The last box is looked at, because the questions asked by New Plate and Quit come before it
    // in the list.
    QCOMPARE(boxes->boxes.last().title, QStringLiteral("Could not save"));
    QCOMPARE(fileBytes(target), QByteArray("old content\n"));
    QCOMPARE(plate(), changed);
    QVERIFY(window->workInProgress());
}

// Goes through New Plate, Open and Quit with an untouched plate each time: an empty one, then one
// just opened. A freshly opened file must not count as a change.
void UnsavedWorkTest::nothingAskedWithoutChanges()
{
    window->newAct()->trigger();
    boxes->answerFileDialogs({QFINDTESTDATA("data/worked-example.xml")});
    window->openAct()->trigger();
    QVERIFY(!window->workInProgress());
    window->quitAct()->trigger();
    QVERIFY(!window->isVisible());
    QVERIFY(boxes->boxes.isEmpty());
}

// The [*] in the expected titles is Qt's placeholder. windowTitle() returns it unchanged, and Qt
// shows an asterisk in its place while isWindowModified() is true, so title and flag are checked
// apart.
void UnsavedWorkTest::titleNamesTheFile()
{
    // An untitled plate says so, and shows its changes too.
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Tessaro"));
    QVERIFY(!window->isWindowModified());
    applyWorkedExample();
    QVERIFY(window->isWindowModified());

    // A name typed without a suffix gets ".tessaro"; the dialog starts there next time.
    boxes->answerFileDialogs({dir.filePath("plate1")});
    window->saveAct()->trigger();
    QVERIFY(QFile::exists(dir.filePath("plate1.tessaro")));
    QCOMPARE(window->windowTitle(), QStringLiteral("plate1.tessaro[*] - Tessaro"));
    QCOMPARE(window->windowFilePath(), dir.filePath("plate1.tessaro"));
    QVERIFY(!window->isWindowModified());

    // Save on a named plate writes to its file without asking.
    PlateHarness::typeInto(window->dilutionDefiner()->form()->maxValueSpin, "200");
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    QVERIFY(window->isWindowModified());
    // Kept to show that the second save really writes: the file has to differ from this and hold
    // the new value 200.
    const QByteArray before = fileBytes(dir.filePath("plate1.tessaro"));
    window->saveAct()->trigger();
    // Still the one dialog from the first save, so this save did not ask for a name.
    QVERIFY(boxes->fileDialogCaptions.size() == 1);
    QVERIFY(boxes->boxes.isEmpty());
    QVERIFY(!window->isWindowModified());
    QVERIFY(fileBytes(dir.filePath("plate1.tessaro")) != before);
    QVERIFY(fileBytes(dir.filePath("plate1.tessaro")).contains("Concentration=\"200\""));

    // Save As always asks.
    boxes->answerFileDialogs({dir.filePath("plate2.tessaro")});
    window->saveAsAct()->trigger();
    QCOMPARE(boxes->fileDialogCaptions.size(), 2);
    QCOMPARE(window->windowTitle(), QStringLiteral("plate2.tessaro[*] - Tessaro"));

    // Changes the plate once more, so that New Plate has something to ask about and Discard
    // something to drop.
    PlateHarness::typeInto(window->dilutionDefiner()->form()->maxValueSpin, "300");
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    boxes->answerBoxes({"Discard"});
    window->newAct()->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Tessaro"));
    QVERIFY(!window->isWindowModified());
    QVERIFY(!window->workInProgress());
}

// The plate's file follows undo and redo: undoing an Open returns to the
// file shown before, undoing New Plate to the file it replaced.
void UnsavedWorkTest::fileFollowsUndo()
{
    // Works on copies, because Save below writes to the file that was opened.
    const QString first = dir.filePath("first.xml");
    QVERIFY(QFile::copy(QFINDTESTDATA("data/worked-example.xml"), first));
    const QString second = dir.filePath("second.xml");
    QVERIFY(QFile::copy(QFINDTESTDATA("data/two-series.xml"), second));
    boxes->answerFileDialogs({first});
    window->openAct()->trigger();
    boxes->answerFileDialogs({second});
    window->openAct()->trigger();
    QCOMPARE(window->windowFilePath(), second);

    window->undoAct()->trigger();
    QCOMPARE(window->windowFilePath(), first);
    QCOMPARE(window->windowTitle(), QStringLiteral("first.xml[*] - Tessaro"));
    QCOMPARE(PlateHarness::plateCell(window, "A4", PlateColumn::Concentration).toString(), QStringLiteral("100"));
    // Save now writes the plate shown to the file it came from.
    const QByteArray secondBytes = fileBytes(second);
    window->saveAct()->trigger();
    // The plate shown belongs to first.xml after the undo, so second.xml must keep its bytes. The
    // two dialogs counted next are the two Opens; Save added none.
    QCOMPARE(fileBytes(second), secondBytes);
    QCOMPARE(boxes->fileDialogCaptions.size(), 2);

    window->redoAct()->trigger();
    QCOMPARE(window->windowFilePath(), second);
    // Not the state last saved: New asks first.
    boxes->answerBoxes({"Discard"});
    window->newAct()->trigger();
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Tessaro"));
    // Each undo takes back one step: this one New Plate, the next the Open of second.xml, the last
    // the Open of first.xml, which ends at the untitled plate the window started with.
    window->undoAct()->trigger();
    QCOMPARE(window->windowFilePath(), second);
    window->undoAct()->trigger();
    window->undoAct()->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Tessaro"));
}

void UnsavedWorkTest::bothKindsOfExperimentFile()
{
    const QString xml = dir.filePath("old.xml");
    QVERIFY(QFile::copy(QFINDTESTDATA("data/worked-example.xml"), xml));
    boxes->answerFileDialogs({xml});
    window->openAct()->trigger();
    QCOMPARE(PlateHarness::plateCell(window, "A1", PlateColumn::Concentration).toString(), QStringLiteral("12.5"));
    // A name typed without a suffix gets the one of the file the plate came from, here ".xml",
    // whereas an untitled plate gets ".tessaro".
    boxes->answerFileDialogs({dir.filePath("still-xml")});
    window->saveAsAct()->trigger();
    QVERIFY(QFile::exists(dir.filePath("still-xml.xml")));

    const QString tessaro = dir.filePath("copy.tessaro");
    // The same bytes under the other suffix: the content is read alike, whatever the file is
    // called.
    QVERIFY(QFile::copy(xml, tessaro));
    // Empties the plate in between, so that the 100 found in A4 below can only come from the copy.
    window->newAct()->trigger();
    boxes->answerFileDialogs({tessaro});
    window->openAct()->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("copy.tessaro[*] - Tessaro"));
    QCOMPARE(PlateHarness::plateCell(window, "A4", PlateColumn::Concentration).toString(), QStringLiteral("100"));
    QVERIFY(boxes->boxes.isEmpty());
}

void UnsavedWorkTest::fileArgumentOpens()
{
    // init() has already shown a window, but this test needs one that startMainWindow() shows
    // itself. The list passed has the program's name first, as on a command line, and the file
    // second.
    delete window;
    window = new MainWindow;
    startMainWindow(window, {"tessaro", QFINDTESTDATA("data/worked-example.xml")});
    QVERIFY(window->isVisible());
    QCOMPARE(PlateHarness::plateCell(window, "A4", PlateColumn::Concentration).toString(), QStringLiteral("100"));
    QCOMPARE(window->windowTitle(), QStringLiteral("worked-example.xml[*] - Tessaro"));
    QVERIFY(!window->workInProgress());

    // A file that cannot be read is reported as Open reports it.
    delete window;
    window = new MainWindow;
    startMainWindow(window, {"tessaro", dir.filePath("missing.xml")});
    // The count covers both starts, so it also shows that the first one, with a readable file, put
    // up no box.
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Application"));
    QCOMPARE(boxes->boxes.first().text,
             QStringLiteral("Cannot read file %1:\nNo such file or directory.").arg(dir.filePath("missing.xml")));
}

void UnsavedWorkTest::droppedFileOpens()
{
    // Without unsaved work the drop would open the file unasked, and there would be no box to
    // count.
    applyWorkedExample();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QFINDTESTDATA("data/molar-example.xml"))});
    const QPoint centre = window->rect().center();
    // Both events are sent by hand, as no real drag takes place. In a real one the drop reaches a
    // window only if it accepted the drag, which is why that is checked first. The events keep
    // only a pointer to the data, so it has to outlive them.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    boxes->answerBoxes({"Discard"});
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(PlateHarness::plateCell(window, "B3", PlateColumn::Concentration).toString(), QStringLiteral("100"));
    QVERIFY(PlateHarness::plateCell(window, "A4", PlateColumn::Concentration).toString().isEmpty());
}

void UnsavedWorkTest::recentFiles()
{
    // Six saves for a list of five: recent1.xml falls off the end, and so does whatever the list
    // held before this test.
    for (int k = 1; k <= 6; ++k) {
        const QString name = dir.filePath(QStringLiteral("recent%1.xml").arg(k));
        boxes->answerFileDialogs({name});
        window->saveAsAct()->trigger();
        QVERIFY(QFile::exists(name));
    }
    QStringList entries;
    for (QAction *entry : window->recentMenu()->actions())
        entries.append(entry->text());
    QCOMPARE(entries, QStringList({"&1 recent6.xml", "&2 recent5.xml", "&3 recent4.xml", "&4 recent3.xml",
                                   "&5 recent2.xml"}));

    // Choosing one opens it; it sits after "&Open..." in the File menu.
    const QList<QAction *> file = window->fileMenu()->actions();
    QCOMPARE(file.at(file.indexOf(window->openAct()) + 1), window->recentMenu()->menuAction());
    QCOMPARE(window->recentMenu()->title(), QStringLiteral("Open &Recent"));
    // The entry at index 2 is the third one, "&3 recent4.xml", as the newest file comes first.
    window->recentMenu()->actions().at(2)->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("recent4.xml[*] - Tessaro"));
}

// The target needs unsaved work and must not have written its recovery file yet, or the last check
// fails. A failed check returns from this helper only; the test that called it goes on, though it
// is counted as failed.
void UnsavedWorkTest::writeRecovery(MainWindow *target)
{
    const QStringList before = QDir(RecoveryFile::folder()).entryList({"*.xml"});
    // Shortens the wait to 10 ms. QTRY_VERIFY then runs the event loop until the file is there,
    // and the timer is stopped so that it does not write again while the test looks at the folder.
    target->recoveryFile()->timer()->start(10);
    QTRY_VERIFY(QFile::exists(target->recoveryFile()->path()));
    target->recoveryFile()->timer()->stop();
    // The name must not have been in the folder before, or the window would have written over the
    // work left by another one.
    QVERIFY(!before.contains(QFileInfo(target->recoveryFile()->path()).fileName()));
}

void UnsavedWorkTest::leaveOrphan(const QString &name, const QByteArray &bytes, const QDateTime &written)
{
    // The folder may be missing, since init() and some of the tests remove it.
    QVERIFY(QDir().mkpath(RecoveryFile::folder()));
    QFile file(RecoveryFile::folder() + "/" + name);
    QVERIFY(file.open(QFile::WriteOnly));
    file.write(bytes);
    // The modification time decides the order in which recovery files are offered, so a test can
    // set the age it needs. Qt can set it only while the file is open.
    QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
}

void UnsavedWorkTest::recoveryFileRestores()
{
    applyWorkedExample();
    const QStringList changed = plate();
    writeRecovery(window);
    // Asked for now, because the path cannot be read once the window is deleted.
    const QString left = window->recoveryFile()->path();
    // A crash leaves the file behind; a new window offers it.
    delete window;
    window = nullptr;
    MainWindow *next = new MainWindow;
    boxes->answerBoxes({"Restore"});
    // Returns true only if work was restored; the tests below get false for Discard, for "Keep for
    // Later" and for a file that cannot be read.
    QVERIFY(next->offerRecovery());
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(PlateHarness::cellTexts(next->selectionWidget()->proxyModel()->sourceModel()), changed);
    QVERIFY(next->workInProgress());
    // The restored work is the new window's own until it is saved.
    QVERIFY(!QFile::exists(left));
    // The new window has its own copy at once, without waiting for its timer, so a second crash
    // right after restoring would not lose the work.
    QVERIFY(QFile::exists(next->recoveryFile()->path()));

    // A clean exit removes it.
    boxes->answerBoxes({"Discard"});
    // The restored work is still unsaved, so closing asks, and Discard answers that question.
    next->close();
    QVERIFY(!QFile::exists(next->recoveryFile()->path()));
    delete next;
    QVERIFY(RecoveryFile::orphans().isEmpty());
}

void UnsavedWorkTest::recoveryFileDiscarded()
{
    applyWorkedExample();
    writeRecovery(window);
    const QString left = window->recoveryFile()->path();
    delete window;
    window = nullptr;
    MainWindow *next = new MainWindow;
    boxes->answerBoxes({"Discard"});
    // Discard removes the file for good and leaves the new window with an empty plate.
    QVERIFY(!next->offerRecovery());
    QVERIFY(!QFile::exists(left));
    QVERIFY(PlateHarness::plateCell(next, "A4", PlateColumn::Concentration).toString().isEmpty());
    delete next;
}

void UnsavedWorkTest::eachWindowKeepsItsOwn()
{
    applyWorkedExample();
    writeRecovery(window);
    MainWindow *second = PlateHarness::showMainWindow();
    // applyWorkedExample() acts on the member, so the pointers change places for that call and
    // back again afterwards.
    std::swap(window, second);
    applyWorkedExample();
    std::swap(window, second);
    writeRecovery(second);
    QVERIFY(window->recoveryFile()->path() != second->recoveryFile()->path());

    // Saving in one and quitting it leaves the other's work.
    boxes->answerFileDialogs({dir.filePath("first.tessaro")});
    window->saveAct()->trigger();
    // Once the work is saved there is nothing left to recover, so the window's recovery file goes
    // with the save and not only when the window closes.
    QVERIFY(!QFile::exists(window->recoveryFile()->path()));
    QVERIFY(QFile::exists(second->recoveryFile()->path()));
    window->close();
    QVERIFY(QFile::exists(second->recoveryFile()->path()));

    // A window that runs is never offered another running window's work.
    MainWindow *third = new MainWindow;
    QVERIFY(!third->offerRecovery());
    // The second window's file is in the folder all this time, but its window still runs, so no
    // question may come up.
    QCOMPARE(boxes->boxes.size(), 0);

    // Discarding in a third window leaves the second's file alone; once the
    // second ends without saving, its file is offered.
    const QString secondFile = second->recoveryFile()->path();
    // Ends the window without closing it, so nobody is asked and its file stays behind.
    delete second;
    boxes->answerBoxes({"Keep for Later"});
    QVERIFY(!third->offerRecovery());
    QCOMPARE(boxes->boxes.size(), 1);
    // "Keep for Later" restores nothing but leaves the file for another start.
    QVERIFY(QFile::exists(secondFile));
    delete third;
}

void UnsavedWorkTest::newestOfferedFirst()
{
    delete window;
    window = nullptr;
    const QDateTime now = QDateTime::currentDateTime();
    // An hour old against one minute for the next file, so the order expected from orphans() is
    // clear, and it is not the order in which the files were made.
    leaveOrphan("older.xml", fileBytes(QFINDTESTDATA("data/molar-example.xml")), now.addSecs(-3600));
    leaveOrphan("newer.xml", fileBytes(QFINDTESTDATA("data/worked-example.xml")), now.addSecs(-60));
    QCOMPARE(RecoveryFile::orphans(),
             QStringList({RecoveryFile::folder() + "/newer.xml", RecoveryFile::folder() + "/older.xml"}));

    window = new MainWindow;
    // One answer for each offer: Discard goes to the newer file, after which the older one is
    // offered and restored.
    boxes->answerBoxes({"Discard", "Restore"});
    QVERIFY(window->offerRecovery());
    QCOMPARE(boxes->boxes.size(), 2);
    QVERIFY(!QFile::exists(RecoveryFile::folder() + "/newer.xml"));
    // The older plate is the one restored.
    MainWindow opened;
    boxes->answerFileDialogs({QFINDTESTDATA("data/molar-example.xml")});
    opened.openAct()->trigger();
    // The second window reads the same example through Open, so equal cells show both which file
    // was restored and that restoring reads it as Open does.
    QCOMPARE(PlateHarness::cellTexts(window->selectionWidget()->proxyModel()->sourceModel()),
             PlateHarness::cellTexts(opened.selectionWidget()->proxyModel()->sourceModel()));
}

void UnsavedWorkTest::unreadableRecoveryKept()
{
    // The text breaks off inside a tag, so it cannot be parsed as XML.
    leaveOrphan("broken.xml", "<TessaroDoc><Well Well=\"A1\"", QDateTime::currentDateTime());
    boxes->answerBoxes({"Restore"});
    QVERIFY(!window->offerRecovery());
    // The offer, then the reason the file cannot be read.
    QCOMPARE(boxes->boxes.size(), 2);
    QVERIFY(boxes->boxes.last().text.contains("broken.xml"));
    QVERIFY(QFile::exists(RecoveryFile::folder() + "/broken.xml"));
    // Still listed after the failed attempt, so it can be offered again.
    QCOMPARE(RecoveryFile::orphans(), QStringList{RecoveryFile::folder() + "/broken.xml"});
}

void UnsavedWorkTest::restoreComesBeforeTheFileNamed_data()
{
    QTest::addColumn<QString>("answer"); // to the question about the restored work
    QTest::addColumn<bool>("fileOpens");
    QTest::newRow("discard the restored work") << "Discard" << true;
    QTest::newRow("cancel") << "Cancel" << false;
}

void UnsavedWorkTest::restoreComesBeforeTheFileNamed()
{
    QFETCH(QString, answer);
    QFETCH(bool, fileOpens);
    applyWorkedExample();
    const QStringList restored = plate();
    writeRecovery(window);
    delete window;
    window = new MainWindow;
    // The first answer is for the offer to restore, the second for the question that comes because
    // opening the named file would replace the restored plate.
    boxes->answerBoxes({"Restore", answer});
    startMainWindow(window, {"tessaro", QFINDTESTDATA("data/molar-example.xml")});
    QCOMPARE(boxes->boxes.size(), 2);
    QCOMPARE(boxes->boxes.last().text, QStringLiteral("Experiment was modified, but not saved!"));
    // With Discard the plate must differ from the restored one, as the named file has taken its
    // place; with Cancel it must be the same.
    QCOMPARE(plate() != restored, fileOpens);
    QCOMPARE(window->workInProgress(), !fileOpens);
    // Kept, the restored work stays recoverable.
    if (!fileOpens)
        QVERIFY(QFile::exists(window->recoveryFile()->path()));
}

void UnsavedWorkTest::failedRecoveryWriteShown()
{
    applyWorkedExample();
    // A file where the recovery folder should be.
    QVERIFY(QDir(RecoveryFile::folder()).removeRecursively());
    // A plain file under the folder's name makes it impossible to create the folder, so writing
    // the recovery file fails whatever rights the user has.
    QFile blocker(RecoveryFile::folder());
    QVERIFY(blocker.open(QFile::WriteOnly));
    blocker.close();
    window->recoveryFile()->timer()->start(10);
    QTRY_VERIFY(window->statusBar()->currentMessage().startsWith("Unsaved work could not be kept for recovery"));
    window->recoveryFile()->timer()->stop();
    // Has to go before the next test: removeRecursively() in init() removes a folder, but does
    // nothing to a plain file of that name.
    QVERIFY(QFile::remove(RecoveryFile::folder()));
}

void UnsavedWorkTest::staleLocksCleared()
{
    // The lock of a window whose process is gone, with no unsaved work.
    const QString stale = RecoveryFile::folder() + "/window-999999-1.xml.lock";
    // The lines are a process id, the program's name and this machine's name. The host has to
    // match, since a process id says nothing about a process on another machine. 999999 stands for
    // a process that is not running.
    leaveOrphan("window-999999-1.xml.lock", "999999\ntessaro\n" + QSysInfo::machineHostName().toUtf8() + "\n",
                QDateTime::currentDateTime());
    const QString own = window->recoveryFile()->path() + ".lock";
    QVERIFY(QFile::exists(own));
    // Nothing is offered, since a lock alone holds no work. This call is also what clears the
    // stale lock, so the checks after it depend on it.
    QVERIFY(RecoveryFile::orphans().isEmpty());
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(own));
}

int UnsavedWorkTest::modeOf(const QString &path)
{
    // The word struct is needed, because the function stat() has the same name.
    struct stat status {};
    // The mask keeps the permission bits and drops the file type, so a plain file with mode
    // 0100600 gives 0600. A path that cannot be read gives -1, which equals no mode.
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Process ids come back, at once in a container: the recovery files of the
// windows of an earlier process that had this process's id, with their
// locks as they were left, are offered, and a new window never takes one
// for its own.
void UnsavedWorkTest::crashedWindowOfThisProcessIdOffered()
{
    // The lock of a living window of this process serves as the pattern for the locks left below,
    // so that they name a process id that is in use at this moment.
    QFile ownLock(window->recoveryFile()->path() + ".lock");
    QVERIFY(ownLock.open(QFile::ReadOnly));
    const QByteArray lock = ownLock.readAll();
    ownLock.close();
    delete window;
    window = nullptr;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList left;
    // Takes the names ending in 1 to 64 for this process id, so a new window has to look beyond
    // them for a free one. Each file is a second older than the one before, so the list built here
    // is already in the order orphans() returns, newest first.
    for (int k = 1; k <= 64; ++k) {
        const QString name = QStringLiteral("window-%1-%2.xml").arg(QCoreApplication::applicationPid()).arg(k);
        leaveOrphan(name, fileBytes(QFINDTESTDATA("data/worked-example.xml")), now.addSecs(-k));
        leaveOrphan(name + ".lock", lock, now);
        left.append(RecoveryFile::folder() + "/" + name);
    }

    window = new MainWindow;
    QVERIFY(!left.contains(window->recoveryFile()->path()));
    boxes->answerBoxes({"Restore"});
    QVERIFY(window->offerRecovery());
    QCOMPARE(PlateHarness::plateCell(window, "A4", PlateColumn::Concentration).toString(), QStringLiteral("100"));
    // The first file is the newest, so it is the one restored, and its work now belongs to the new
    // window; the other 63 stay on offer in the same order.
    QCOMPARE(RecoveryFile::orphans(), left.mid(1));
    // Quitting removes the plate restored and no other.
    boxes->answerBoxes({"Discard"});
    window->quitAct()->trigger();
    QVERIFY(!QFile::exists(left.first()));
    QCOMPARE(RecoveryFile::orphans(), left.mid(1));
}

// A window whose lock could not be taken when it started takes one before
// it first keeps its work, so that no other window offers the work of a
// window that runs.
void UnsavedWorkTest::lockTakenOnceTheFolderCanBeMade()
{
    delete window;
    window = nullptr;
    QVERIFY(QDir(RecoveryFile::folder()).removeRecursively());
    QFile blocker(RecoveryFile::folder());
    QVERIFY(blocker.open(QFile::WriteOnly));
    blocker.close();
    // The window must start and show itself even though neither folder nor lock can be made.
    window = PlateHarness::showMainWindow();
    QVERIFY(!QFile::exists(window->recoveryFile()->path() + ".lock"));
    QVERIFY(QFile::remove(RecoveryFile::folder()));

    applyWorkedExample();
    writeRecovery(window);
    QVERIFY(QFile::exists(window->recoveryFile()->path() + ".lock"));
    // The recovery file is there, but its lock shows that the window still runs, so it is not
    // listed.
    QVERIFY(RecoveryFile::orphans().isEmpty());
}

void UnsavedWorkTest::temporaryFilesOfEndedWindowsCleared_data()
{
    QTest::addColumn<bool>("ofRunningWindow");
    QTest::newRow("left by a window that ended") << false;
    QTest::newRow("of a window that runs, putting its file in place") << true;
}

// A window killed between writing the new version of its recovery file and
// putting it in place leaves it under a temporary name; the next start
// clears it, and leaves alone that of a window that runs.
void UnsavedWorkTest::temporaryFilesOfEndedWindowsCleared()
{
    QFETCH(bool, ofRunningWindow);
    const QByteArray bytes = fileBytes(QFINDTESTDATA("data/worked-example.xml"));
    // For the running window this is the name of its own recovery file, without the folder, which
    // leaveOrphan() puts in front.
    const QString owner = ofRunningWindow ? QFileInfo(window->recoveryFile()->path()).fileName()
                                          : QStringLiteral("window-999999-1.xml");
    leaveOrphan(owner, bytes, QDateTime::currentDateTime());
    leaveOrphan(owner + ".hslnOW", bytes, QDateTime::currentDateTime());
    // Called before the check on the temporary file, because this call does the clearing.
    const QStringList offered = RecoveryFile::orphans();
    QCOMPARE(QFile::exists(RecoveryFile::folder() + "/" + owner + ".hslnOW"), ofRunningWindow);
    // The complete file of the ended window is offered while its temporary neighbour is gone; for
    // the running window neither is offered.
    QCOMPARE(offered, ofRunningWindow ? QStringList() : QStringList{RecoveryFile::folder() + "/" + owner});
}

// Unsaved work is the user's alone, whatever the umask: the folder is
// closed to others, also when an earlier version made it open, and every
// recovery file, a restored one included, is readable by its owner only.
void UnsavedWorkTest::recoveryFilesAreTheUsersAlone()
{
    // With this umask a file created in the usual way gets 0644 and a folder 0755, so the modes
    // 0600 and 0700 expected below can only come from the program itself.
    const mode_t umaskBefore = umask(022);
    delete window;
    window = nullptr;
    QVERIFY(QDir().mkpath(RecoveryFile::folder()));
    // Opened to others before the new window starts, so that the start has a folder to close and
    // not merely one to create.
    QVERIFY(chmod(QFile::encodeName(RecoveryFile::folder()).constData(), 0755) == 0);
    const QString earlier = RecoveryFile::folder() + "/window-999999-1.xml";
    leaveOrphan("window-999999-1.xml", fileBytes(QFINDTESTDATA("data/worked-example.xml")),
                QDateTime::currentDateTime());
    QVERIFY(chmod(QFile::encodeName(earlier).constData(), 0644) == 0);

    window = PlateHarness::showMainWindow();
    QCOMPARE(modeOf(RecoveryFile::folder()), 0700);
    boxes->answerBoxes({"Restore"});
    QVERIFY(window->offerRecovery());
    // The file left behind had mode 0644, so the restored copy must not take over its mode.
    QCOMPARE(modeOf(window->recoveryFile()->path()), 0600);

    // The first window got its file by restoring; this one writes its file from the timer, so both
    // ways of making one are checked.
    MainWindow *second = PlateHarness::showMainWindow();
    std::swap(window, second);
    applyWorkedExample();
    writeRecovery(window);
    std::swap(window, second);
    // The umask holds for the whole process, so it is put back for the tests that follow.
    umask(umaskBefore);
    QCOMPARE(modeOf(second->recoveryFile()->path()), 0600);
    delete second;
}

void UnsavedWorkTest::askBeforeOverwritingChangedFile_data()
{
    QTest::addColumn<bool>("sameSizeAndTime");
    QTest::newRow("another file, written later") << false;
    // One letter changed within the same second: only the content tells.
    QTest::newRow("same size and time") << true;
}

void UnsavedWorkTest::askBeforeOverwritingChangedFile()
{
    QFETCH(bool, sameSizeAndTime);
    const QString fileName = dir.filePath("shared.xml");
    // Both rows use this name, and QFile::copy() refuses to write over an existing file.
    QFile::remove(fileName);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/molar-example.xml"), fileName));
    const QDateTime written = QFileInfo(fileName).lastModified();
    window->openFile(fileName);
    applyWorkedExample();
    // Another program writes the file meanwhile.
    QByteArray theirs = fileBytes(QFINDTESTDATA("data/worked-example.xml"));
    if (sameSizeAndTime) {
        theirs = fileBytes(fileName);
        // The text searched for is 6 characters long, so this is the position of the first well's
        // row letter. Swapping it turns "B3" into "A3", for example, and the size stays the same.
        const int letter = theirs.indexOf("Well=\"") + 6;
        theirs[letter] = theirs.at(letter) == 'A' ? 'B' : 'A';
    }
    {
        QFile file(fileName);
        QVERIFY(file.open(QFile::WriteOnly | QFile::Truncate));
        file.write(theirs);
        // Either the old time is put back, or one five seconds ahead is set, which differs even
        // where a file system keeps whole seconds only. The block closes the file, so the text is
        // on disk before the checks.
        QVERIFY(file.setFileTime(sameSizeAndTime ? written : QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    }
    // Checks the set-up: the times agree in just the row that says so, or the row would test
    // something else.
    QCOMPARE(QFileInfo(fileName).lastModified() == written, sameSizeAndTime);

    boxes->answerBoxes({"Cancel"});
    window->saveAct()->trigger();
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("File changed on disk"));
    // Cancel leaves the other program's version in place, and the plate still counts as unsaved.
    QCOMPARE(fileBytes(fileName), theirs);
    QVERIFY(window->workInProgress());

    boxes->answerBoxes({"Overwrite"});
    window->saveAct()->trigger();
    QCOMPARE(boxes->boxes.size(), 2);
    QVERIFY(fileBytes(fileName) != theirs);
    QVERIFY(!window->workInProgress());
    // The file is this window's own again: the next save asks nothing.
    applyWorkedExample();
    window->saveAct()->trigger();
    // Still the two boxes from before: after overwriting, the window takes the file as it now
    // stands as the one to compare with.
    QCOMPARE(boxes->boxes.size(), 2);
}

// The class with Q_OBJECT stands in a source file, so the moc file has to be included after it, or
// the program does not link.
QTEST_MAIN(UnsavedWorkTest)
#include "tst_unsavedwork.moc"
