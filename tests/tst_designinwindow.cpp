// File > Design Plates... as a user takes it: the dialog opened from the
// menu with the keyboard, a small hand-made compound list chosen in its file
// dialog, the plates previewed, Apply putting the first plate in the window
// as one undo step and writing the others beside it, both the plates that
// tessaro-cli design makes of the same list; a bad list told in the
// dialog, which stays open and changes nothing; and a designed plate keeping
// its design through the window's Open and Save, and offering it again.

#include "app/designdialog.h"
#include "app/designpreview.h"
#include "app/mainwindow.h"
#include "core/file/experimentfile.h"
#include "core/file/platetablewrites.h"
#include "core/plan/series.h"
#include "core/plate/model.h"
#include "core/plate/plateformat.h"
#include "core/plate/wellnames.h"
#include "modalboxes.h"
#include "plateharness.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <functional>

class DesignInWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designedPlateIntoTheWindow();
    void badListStaysInTheDialog_data();
    void badListStaysInTheDialog();
    void platesOfAnotherSizeBesideTheFirst();
    void aChangeWhileDesigningShowsTheNewest();
    void openAndSaveKeepTheDesign();

private:
    QTemporaryDir dir;
};

namespace {

const QByteArray header = "Compound,Stock,Stock_units,Molar_mass,Vehicle,Vehicle_in_stock,Top,Top_units,Factor,Points\n";
// Two compounds of 3 points 1:10, worked by hand below.
const QByteArray twoCompounds = header + "A,10,mM,,DMSO,100,100,uM,10,3\nB,1,mM,,DMSO,100,1,uM,10,3\n";

QString writeList(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

// Opens File > Design Plates... with the keyboard, as a user would, and
// runs drive on the dialog once it is shown; returns when it has closed.
void throughTheDialog(MainWindow *window, const std::function<void(DesignDialog *)> &drive)
{
    bool driven = false;
    // Looked for until the dialog is shown: the menu runs the event loop first.
    QTimer waiting;
    waiting.setInterval(10);
    QObject::connect(&waiting, &QTimer::timeout, window, [&drive, &driven, &waiting] {
        auto *dialog = qobject_cast<DesignDialog *>(QApplication::activeModalWidget());
        if (!dialog || driven)
            return;
        waiting.stop();
        driven = true;
        // The offscreen platform leaves the closed menu the active window.
        QApplication::setActiveWindow(dialog);
        if (!QTest::qWaitForWindowActive(dialog))
            qFatal("the dialog does not take the keyboard");
        drive(dialog);
        // A dialog a failed check left open is closed, so that the test ends.
        if (dialog->isVisible())
            dialog->reject();
    });
    waiting.start();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    QMenu *file = window->fileMenu();
    QVERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_D);
    QVERIFY(driven);
}

template<typename T>
T *field(DesignDialog *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the dialog has no field %s", name);
    return found;
}

// Picks the compound list through the dialog's own file dialog.
void chooseList(DesignDialog *dialog, ModalBoxes *boxes, const QString &fileName)
{
    boxes->answerFileDialogs({fileName});
    QTest::mouseClick(field<QPushButton>(dialog, "designChooseList"), Qt::LeftButton);
    // The offscreen platform gives the keyboard back to no window.
    QApplication::setActiveWindow(dialog);
}

void typeSeed(DesignDialog *dialog, const QString &seed)
{
    auto *edit = field<QLineEdit>(dialog, "designSeed");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, seed);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The wells of the window's plate that hold a series: name, dilution,
// concentration and whether a control.
QStringList filledWells(MainWindow *window)
{
    QStringList wells;
    for (const SeriesRow &row : seriesRows(window->model()->plateTable())) {
        if (row.holdsSeries())
            wells.append(QStringLiteral("%1 %2 %3%4")
                                 .arg(exportWellName(row.well), row.dilutionName)
                                 .arg(row.concentration.toDouble())
                                 .arg(row.isControl() ? QStringLiteral(" control") : QString()));
    }
    return wells;
}

QColor shownColour(DesignPreview *preview, int plate, int well)
{
    return preview->grab().toImage().pixelColor(preview->wellRect(plate, well).center());
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void DesignInWindowTest::initTestCase()
{
    QVERIFY(dir.isValid());
}

void DesignInWindowTest::designedPlateIntoTheWindow()
{
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    const QString list = writeList(dir, "two.csv", twoCompounds);
    const QString before = PlateHarness::cellTexts(window->model()->plateTable()).join('\n');
    const int stepsBefore = window->undoStack()->count();

    throughTheDialog(window, [&](DesignDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Design Plates"));
        // Nothing to preview before a list is chosen; a seed is drawn once there is.
        QCOMPARE(field<DesignPreview>(dialog, "designPreview")->plateCount(), 0);
        QVERIFY(!field<QPushButton>(dialog, "designApply")->isEnabled());
        PlateHarness::typeInto(field<QSpinBox>(dialog, "designReplicates"), "2");
        PlateHarness::typeInto(field<QSpinBox>(dialog, "designControls"), "2");
        PlateHarness::typeInto(field<QSpinBox>(dialog, "designAvoidEdge"), "1");
        chooseList(dialog, &boxes, list);
        QCOMPARE(field<QLineEdit>(dialog, "designList")->text(), QStringLiteral("two.csv"));
        QCOMPARE(field<QLineEdit>(dialog, "designList")->toolTip(), list);
        bool number = false;
        const uint drawn = field<QLineEdit>(dialog, "designSeed")->text().toUInt(&number);
        QVERIFY(number);
        // An emptied seed is drawn anew once the field is left.
        typeSeed(dialog, QString());
        const uint redrawn = field<QLineEdit>(dialog, "designSeed")->text().toUInt(&number);
        QVERIFY(number);
        QCOMPARE(field<QLabel>(dialog, "designSummary")->text(), QStringLiteral("Seed %1: one plate").arg(redrawn));
        QVERIFY(redrawn != drawn);
        typeSeed(dialog, "17");
        QCOMPARE(field<QLabel>(dialog, "designSummary")->text(), QStringLiteral("Seed 17: one plate"));
        QCOMPARE(field<QLabel>(dialog, "designMessage")->text(), QString());
        QCOMPARE(field<QLabel>(dialog, "designSizeNote")->text(), QString());

        // The preview: the ring hatched, the controls grey, each compound
        // in its colour, the highest point of A in B8 (as worked below).
        auto *preview = field<DesignPreview>(dialog, "designPreview");
        QCOMPARE(preview->plateCount(), 1);

        QCOMPARE(shownColour(preview, 0, PlateFormat(8, 12).wellIndexOfEitherSpelling("B2")), QColor(110, 110, 110));
        QCOMPARE(shownColour(preview, 0, PlateFormat(8, 12).wellIndexOfEitherSpelling("B8")).rgb(),
                 preview->compoundColour(0, 2).rgb());
        QCOMPARE(shownColour(preview, 0, PlateFormat(8, 12).wellIndexOfEitherSpelling("C4")).rgb(),
                 preview->compoundColour(1, 2).rgb());
        QVERIFY(preview->compoundColour(0, 2) != preview->compoundColour(1, 2));
        QCOMPARE(shownColour(preview, 0, PlateFormat(8, 12).wellIndexOfEitherSpelling("C6")), QColor(Qt::white));
        const QImage shown = preview->grab().toImage();
        const QRect corner = preview->wellRect(0, 0);
        bool hatched = false;
        for (int x = corner.left(); x <= corner.right(); ++x)
            hatched = hatched || shown.pixelColor(x, corner.center().y()).red() > shown.pixelColor(x, corner.center().y()).blue() + 40;
        QVERIFY(hatched);

        // Nothing is applied before Apply.
        QCOMPARE(PlateHarness::cellTexts(window->model()->plateTable()).join('\n'), before);
        QTest::mouseClick(field<QPushButton>(dialog, "designApply"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    });

    // The plate worked by hand: the controls on a diagonal of the usable
    // wells, each series row by row in the free wells inside the ring,
    // lowest first, replicates side by side.
    const QStringList expected = {"B2 A 0 control", "B3 A 1",     "B4 A 1",      "B5 A 10",  "B6 A 10",
                                  "B7 A 100",       "B8 A 100",   "B9 B 0.01",   "B10 B 0.01", "B11 B 0.1",
                                  "C2 B 0.1",       "C3 A 0 control", "C4 B 1",  "C5 B 1"};
    QCOMPARE(filledWells(window), expected);
    QCOMPARE(window->undoStack()->count(), stepsBefore + 1);
    QCOMPARE(window->undoAct()->text(), QStringLiteral("&Undo Design Plates"));
    QCOMPARE(boxes.boxes.size(), 0);

    // Saved, the plate keeps its design; opened again, the dialog offers it.
    const QString saved = dir.filePath("designed.tessaro");
    boxes.answerFileDialogs({saved});
    window->saveAsAct()->trigger();
    QVERIFY(fileBytes(saved).contains("<Design Plate=\"96\""));
    throughTheDialog(window, [&](DesignDialog *dialog) {
        QCOMPARE(field<QLineEdit>(dialog, "designList")->text(), QStringLiteral("the plate's design"));
        QCOMPARE(field<QLineEdit>(dialog, "designSeed")->text(), QStringLiteral("17"));
        QCOMPARE(field<QSpinBox>(dialog, "designReplicates")->value(), 2);
        QCOMPARE(field<QSpinBox>(dialog, "designAvoidEdge")->value(), 1);
        QCOMPARE(field<DesignPreview>(dialog, "designPreview")->plateCount(), 1);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });

    // One undo step takes the whole design back, its design with it.
    window->undoAct()->trigger();
    QCOMPARE(PlateHarness::cellTexts(window->model()->plateTable()).join('\n'), before);
    throughTheDialog(window, [&](DesignDialog *dialog) {
        QCOMPARE(field<QLineEdit>(dialog, "designList")->text(), QString());
        QCOMPARE(field<DesignPreview>(dialog, "designPreview")->plateCount(), 0);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    window->redoAct()->trigger();
    QCOMPARE(filledWells(window), expected);
    delete window;
}

void DesignInWindowTest::badListStaysInTheDialog_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("said");

    QTest::newRow("missing column")
            << QByteArray("Compound,Stock,Stock_units,Vehicle,Vehicle_in_stock,Top,Top_units,Points\nA,1,mM,,,1,uM,3\n")
            << "bad.csv:\nThe compound list has no column Factor";
    QTest::newRow("bad row, by its line") << header + "A,10,mM,,,,10,uM,3,8\nB,10,mM,,,,10,uM,1,8\n"
                                          << "bad.csv:\nThe compound list has bad lines:\nline 3: Factor is not a "
                                             "number above 1: '1'.";
    QTest::newRow("duplicate compound") << header + "A,1,mM,,,,1,uM,3,8\nA,1,mM,,,,1,uM,3,8\n"
                                        << "line 3: the compound A is given again (first on line 2).";
    QTest::newRow("nothing fits") << header + "Long,10,mM,,,,10,uM,1.1,90\n"
                                  << "Long needs 90 wells, more than a plate of 96 wells (8 x 12) holds with 1 "
                                     "rings left empty";
    QTest::newRow("cannot be pipetted") << header + "Weak,1,mM,,DMSO,100,100,uM,3,4\n"
                                        << "bad.csv:\nThe design cannot be pipetted:\nPlate 1:\n";
}

void DesignInWindowTest::badListStaysInTheDialog()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, said);
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    const QString fileName = writeList(dir, "bad.csv", list);
    const QString before = PlateHarness::cellTexts(window->model()->plateTable()).join('\n');
    const int stepsBefore = window->undoStack()->count();
    throughTheDialog(window, [&](DesignDialog *dialog) {
        PlateHarness::typeInto(field<QSpinBox>(dialog, "designAvoidEdge"), "1");
        chooseList(dialog, &boxes, fileName);
        const QString message = field<QLabel>(dialog, "designMessage")->text();
        QVERIFY2(message.startsWith("Cannot design plates from " + fileName), qPrintable(message));
        QVERIFY2(message.contains(said), qPrintable(message));
        QCOMPARE(field<DesignPreview>(dialog, "designPreview")->plateCount(), 0);
        auto *apply = field<QPushButton>(dialog, "designApply");
        QVERIFY(!apply->isEnabled());
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // A good list next clears the message; the dialog is left with Cancel.
        chooseList(dialog, &boxes, writeList(dir, "good.csv", twoCompounds));
        QCOMPARE(field<QLabel>(dialog, "designMessage")->text(), QString());
        QVERIFY(field<QPushButton>(dialog, "designApply")->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(PlateHarness::cellTexts(window->model()->plateTable()).join('\n'), before);
    QCOMPARE(window->undoStack()->count(), stepsBefore);
    QCOMPARE(boxes.boxes.size(), 0);
    delete window;
}

void DesignInWindowTest::platesOfAnotherSizeBesideTheFirst()
{
    // Thirteen compounds of 8 points in triplicate and 16 controls inside
    // one ring of a 384-well plate: twelve fill the first plate, the
    // thirteenth takes a second, written beside the first plate's file.
    QByteArray bytes = header;
    for (int k = 1; k <= 13; ++k)
        bytes += QStringLiteral("C%1,10,mM,300,DMSO,100,10,uM,3,8\n").arg(k).toUtf8();
    const QString list = writeList(dir, "compounds.csv", bytes);
    const QString first = dir.filePath("screen.tessaro");
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    QByteArray secondPlate;
    throughTheDialog(window, [&](DesignDialog *dialog) {
        chooseList(dialog, &boxes, list);
        auto *plate = field<QComboBox>(dialog, "designPlate");
        plate->setFocus();
        QTest::keyClick(plate, Qt::Key_Down);
        QCOMPARE(plate->currentText(), PlateFormat(16, 24).description());
        QCOMPARE(dialog->findChild<QDoubleSpinBox *>("designVolume")->value(), 40.0);
        QCOMPARE(field<QLabel>(dialog, "designSizeNote")->text(),
                 QStringLiteral("The window's plate has 96 wells (8 x 12): Apply starts a plate of 384 wells "
                                "(16 x 24) and its undo history anew, as New Plate of Another Size does."));
        PlateHarness::typeInto(field<QSpinBox>(dialog, "designReplicates"), "3");
        PlateHarness::typeInto(field<QSpinBox>(dialog, "designControls"), "16");
        PlateHarness::typeInto(field<QSpinBox>(dialog, "designAvoidEdge"), "1");
        auto *placement = field<QComboBox>(dialog, "designPlacement");
        placement->setFocus();
        QTest::keyClick(placement, Qt::Key_Down);
        typeSeed(dialog, "2026");
        QCOMPARE(field<QLabel>(dialog, "designSummary")->text(), QStringLiteral("Seed 2026: 2 plates"));
        QCOMPARE(field<DesignPreview>(dialog, "designPreview")->plateCount(), 2);
        secondPlate = dialog->files().plates.value(1);
        // Plates named after the list would write the first plate's layout over it.
        boxes.answerFileDialogs({dir.filePath("compounds.tessaro")});
        QTest::mouseClick(field<QPushButton>(dialog, "designApply"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes.last().text.startsWith(list + " is the compound list the plates are designed from"),
                 qPrintable(boxes.boxes.last().text));
        QCOMPARE(fileBytes(list), bytes);
        // A second plate's file that is there already is replaced only when the user says so.
        writeList(dir, "screen-2.tessaro", "old");
        boxes.answerFileDialogs({first});
        boxes.answerBoxes({"No"});
        QTest::mouseClick(field<QPushButton>(dialog, "designApply"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("screen-2.tessaro already exist. Replace them?"));
        QCOMPARE(fileBytes(dir.filePath("screen-2.tessaro")), QByteArray("old"));
        QCOMPARE(window->model()->plateTable()->rowCount(), 96);
        boxes.answerFileDialogs({first});
        QTest::mouseClick(field<QPushButton>(dialog, "designApply"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(boxes.fileDialogCaptions.last(),
             QStringLiteral("Choose the first plate's file name: the others are written beside it"));
    QCOMPARE(window->model()->plateTable()->rowCount(), 384);
    // 12 compounds of 24 wells and 16 controls; the second plate's file
    // holds the thirteenth, as the dialog showed it, and opens.
    QCOMPARE(filledWells(window).size(), 12 * 24 + 16);
    QVERIFY(!QFile::exists(first));
    QVERIFY(!QFile::exists(dir.filePath("screen-3.tessaro")));
    const QByteArray written = fileBytes(dir.filePath("screen-2.tessaro"));
    QCOMPARE(written, secondPlate);
    QObject owner;
    Model model(&owner);
    ExperimentContent content;
    QString error;
    QVERIFY2(readExperiment(written, experimentKeys(model.columnKeys()), &content, &error), qPrintable(error));
    QCOMPARE(content.format, PlateFormat(16, 24));
    PlateTable *table = model.createPlateTable(&owner);
    table->resetPlate(content.format);
    writeRecords(content, table);
    QStringList compounds;
    for (const SeriesRow &row : seriesRows(table)) {
        if (row.holdsSeries())
            compounds.append(row.dilutionName);
    }
    QCOMPARE(compounds.size(), 24 + 16);
    QCOMPARE(compounds.count("C13"), 24 + 16);
    QVERIFY(!content.design.isEmpty());
    // The plate size changed: the history starts with the design, under
    // the first plate's file.
    QCOMPARE(window->undoStack()->count(), 1);
    QVERIFY(window->windowTitle().contains("screen.tessaro"));

    // Saved, the window's plate and the one beside it are the command's
    // plates of the same list, options and seed, byte for byte.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(first));
    QDir(dir.path()).mkdir("cli");
    QProcess cli;
    cli.start(QCoreApplication::applicationDirPath() + "/../tessaro-cli",
              {"design", list, "-o", dir.filePath("cli/screen.tessaro"), "--plate", "384", "--replicates", "3",
               "--controls", "16", "--avoid-edge", "1", "--placement", "random", "--seed", "2026"});
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(fileBytes(first), fileBytes(dir.filePath("cli/screen.tessaro")));
    QCOMPARE(written, fileBytes(dir.filePath("cli/screen-2.tessaro")));
    // and so are the layouts written beside them
    for (const QString &layout : {QStringLiteral("screen.csv"), QStringLiteral("screen-2.csv")})
        QCOMPARE(fileBytes(dir.filePath(layout)), fileBytes(dir.filePath("cli/" + layout)));
    window->undoAct()->trigger();
    QCOMPARE(filledWells(window), QStringList());
    QVERIFY(!window->undoAct()->isEnabled());
    delete window;
}

// A field that changes while the plates are designed, as a held spin box
// arrow changes it, asks for a newer design: the dialog shows that one, and
// the design it overtook never replaces it.
void DesignInWindowTest::aChangeWhileDesigningShowsTheNewest()
{
    // Thirteen compounds of 8 points: two plates of 96 wells, three in duplicate.
    QByteArray bytes = header;
    for (int k = 1; k <= 13; ++k)
        bytes += QStringLiteral("C%1,10,mM,300,DMSO,100,10,uM,3,8\n").arg(k).toUtf8();
    const QString list = writeList(dir, "overtaken.csv", bytes);
    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    throughTheDialog(window, [&](DesignDialog *dialog) {
        chooseList(dialog, &boxes, list);
        auto *replicates = field<QSpinBox>(dialog, "designReplicates");
        auto *summary = field<QLabel>(dialog, "designSummary");
        QCOMPARE(replicates->value(), 1);
        typeSeed(dialog, "2026");
        QCOMPARE(summary->text(), QStringLiteral("Seed 2026: 2 plates"));
        // The arrow steps once the design of the seed typed is under way.
        QTimer::singleShot(0, replicates, [replicates] { replicates->stepUp(); });
        typeSeed(dialog, "7");
        QCOMPARE(replicates->value(), 2);
        QCOMPARE(summary->text(), QStringLiteral("Seed 7: 3 plates"));
        QCOMPARE(field<DesignPreview>(dialog, "designPreview")->plateCount(), 3);
        QCOMPARE(dialog->files().plates.size(), 3);
    });
    delete window;
}

void DesignInWindowTest::openAndSaveKeepTheDesign()
{
    // A plate written by tessaro-cli design, opened in the window and saved
    // under another name, is the same file byte for byte.
    const QString list = writeList(dir, "kept.csv", twoCompounds);
    const QString made = dir.filePath("cli.tessaro");
    QProcess cli;
    cli.start(QCoreApplication::applicationDirPath() + "/../tessaro-cli",
              {"design", list, "-o", made, "--replicates", "2", "--controls", "2", "--avoid-edge", "1", "--seed",
               "99", "--placement", "random"});
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.exitCode(), 0);
    const QByteArray original = fileBytes(made);
    QVERIFY(original.contains("<Design "));

    MainWindow *window = PlateHarness::showMainWindow();
    ModalBoxes boxes;
    boxes.answerFileDialogs({made});
    window->openAct()->trigger();
    const QString again = dir.filePath("again.tessaro");
    boxes.answerFileDialogs({again});
    window->saveAsAct()->trigger();
    QCOMPARE(fileBytes(again), original);
    throughTheDialog(window, [&](DesignDialog *dialog) {
        QCOMPARE(field<QLineEdit>(dialog, "designSeed")->text(), QStringLiteral("99"));
        QCOMPARE(field<QComboBox>(dialog, "designPlacement")->currentText(), QStringLiteral("random"));
        QCOMPARE(dialog->files().plates.value(0), original);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(boxes.boxes.size(), 0);

    // A layout imported over it replaces the plate whole, and its design with it.
    boxes.answerFileDialogs({QFINDTESTDATA("data/golden/worked-example.layout.csv")});
    for (QAction *action : window->fileMenu()->actions()) {
        if (action->text() == "Import &Layout...")
            action->trigger();
    }
    const QString imported = dir.filePath("imported.tessaro");
    boxes.answerFileDialogs({imported});
    window->saveAsAct()->trigger();
    QVERIFY(fileBytes(imported).contains("<Well "));
    QVERIFY(!fileBytes(imported).contains("<Design "));
    QCOMPARE(boxes.boxes.size(), 0);
    delete window;
}

QTEST_MAIN(DesignInWindowTest)
#include "tst_designinwindow.moc"
