#include "app/mainwindow.h"
#include "app/pipettinglimitsdialog.h"
#include "app/recoveryfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plan/pipettinglimits.h"
#include "core/plate/plateformat.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

// A plate's pipetting limits are the plate's: Open takes them from its file,
// the Pipetting limits dialog shows them, the checks and Calculate use them,
// Save and the recovery file write them, and a change of them in the dialog
// is a change of the plate. A new plate starts from the limits the window
// keeps for its size, which no file changes.
class LimitsInFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openTakesTheFilesLimits_data();
    void openTakesTheFilesLimits();
    void changedLimitsAreSavedAndUndone();
    void robotNamesAreSavedExportedAndUndone();
    void dialogRefusesNamesARobotCannotTake_data();
    void dialogRefusesNamesARobotCannotTake();
    void dropletPlatesAreSavedAndExported();
    void recoveredPlateKeepsItsLimits();
    void newPlateStartsFromTheKeptLimits_data();
    void newPlateStartsFromTheKeptLimits();
    void newPlateSizeTakesAPlateTypeThatFits_data();
    void newPlateSizeTakesAPlateTypeThatFits();

private:
    // the worked example's four wells under a root that carries these attributes
    QString writePlate(const QString &name, const QByteArray &rootAttributes);
    QByteArray fileBytes(const QString &fileName) const;
    void openPlate(const QString &fileName);
    // what the Pipetting limits dialog shows, as "minimum well tube dead cycles";
    // the well capacity typed, if any, is confirmed with OK, else the dialog is cancelled
    QString limitsInDialog(const QString &typedWellCapacity = QString());
    void pressKeys(const QKeySequence &keys);

    MainWindow *window = nullptr;
    ModalBoxes *boxes = nullptr;
    QTemporaryDir dir;
};

namespace {

// What the window keeps for 96-well plates in these tests, unlike the
// defaults of the size and unlike any file's.
PipettingLimits keptLimits()
{
    PipettingLimits kept = PipettingLimits::defaults(PlateFormat());
    kept.minimumVolume = 2;
    kept.wellCapacity = 50;
    kept.deadVolume = 5;
    return kept;
}

} // namespace

void LimitsInFileTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void LimitsInFileTest::init()
{
    QSettings().clear();
    QDir(RecoveryFile::folder()).removeRecursively();
    keptLimits().save(PlateFormat());
    window = PlateHarness::showMainWindow();
    boxes = new ModalBoxes;
}

void LimitsInFileTest::cleanup()
{
    delete boxes;
    delete window;
}

QString LimitsInFileTest::writePlate(const QString &name, const QByteArray &rootAttributes)
{
    QFile example(QFINDTESTDATA("data/worked-example.xml"));
    if (!example.open(QFile::ReadOnly))
        return QString();
    QByteArray bytes = example.readAll();
    bytes.replace("<TessaroDoc>", "<TessaroDoc" + rootAttributes + ">");
    const QString fileName = dir.filePath(name);
    QFile plate(fileName);
    if (!plate.open(QFile::WriteOnly | QFile::Truncate) || plate.write(bytes) != bytes.size())
        return QString();
    return fileName;
}

QByteArray LimitsInFileTest::fileBytes(const QString &fileName) const
{
    QFile file(fileName);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

void LimitsInFileTest::openPlate(const QString &fileName)
{
    QVERIFY(!fileName.isEmpty());
    boxes->answerFileDialogs({fileName});
    window->openAct()->trigger();
    QCOMPARE(window->windowFilePath(), fileName);
    PlateHarness::waitForChecks(window);
}

QString LimitsInFileTest::limitsInDialog(const QString &typedWellCapacity)
{
    QString shown;
    QTimer::singleShot(0, this, [&shown, typedWellCapacity] {
        auto *dialog = qobject_cast<PipettingLimitsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shown = QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(dialog->findChild<QDoubleSpinBox *>("minimumVolumeSpin")->value())
                        .arg(dialog->findChild<QDoubleSpinBox *>("wellCapacitySpin")->value())
                        .arg(dialog->findChild<QDoubleSpinBox *>("tubeCapacitySpin")->value())
                        .arg(dialog->findChild<QDoubleSpinBox *>("deadVolumeSpin")->value())
                        .arg(dialog->findChild<QSpinBox *>("mixCyclesSpin")->value());
        if (typedWellCapacity.isEmpty()) {
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        PlateHarness::typeInto(dialog->findChild<QDoubleSpinBox *>("wellCapacitySpin"), typedWellCapacity);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window->limitsAct()->trigger();
    return shown;
}

void LimitsInFileTest::pressKeys(const QKeySequence &keys)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, keys);
}

void LimitsInFileTest::openTakesTheFilesLimits_data()
{
    QTest::addColumn<QByteArray>("rootAttributes");
    QTest::addColumn<QString>("shown");       // in the dialog: minimum, well, tube, dead volume, cycles
    QTest::addColumn<bool>("overfilled");     // A1 to A4 found to hold more than a well does
    QTest::addColumn<QString>("consumption"); // the procedure's first line for A1 to A4

    QTest::newRow("none: the defaults of the size, not the kept ones")
        << QByteArray() << "0.5 360 1500 0 3" << false
        << "Total stock consumption for this dilution is: 18750ng";
    QTest::newRow("every limit")
        << QByteArray(" MinimumVolume=\"0.25\" WellCapacity=\"80\" TubeCapacity=\"1000\" DeadVolume=\"10\""
                      " MixCycles=\"5\"")
        << "0.25 80 1000 10 5" << true << "Total stock consumption for this dilution is: 18875ng";
    QTest::newRow("some limits, the rest the defaults of the size")
        << QByteArray(" DeadVolume=\"10\"") << "0.5 360 1500 10 3" << false
        << "Total stock consumption for this dilution is: 18875ng";
}

void LimitsInFileTest::openTakesTheFilesLimits()
{
    QFETCH(QByteArray, rootAttributes);
    QFETCH(QString, shown);
    QFETCH(bool, overfilled);
    QFETCH(QString, consumption);
    QCOMPARE(limitsInDialog(), QStringLiteral("2 50 1500 5 3"));

    openPlate(writePlate("limits.xml", rootAttributes));
    QCOMPARE(limitsInDialog(), shown);
    QVERIFY(!window->isWindowModified());
    for (int well = 0; well < 4; ++well)
        QCOMPARE(window->plateView()->plate()->look(well).findingMark, overfilled);
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    QTest::mouseClick(window->dilutionDefiner()->form()->calculateButton, Qt::LeftButton);
    QCOMPARE(window->textEdit()->toPlainText().section('\n', 0, 0), consumption);
    // The file's limits are not kept for other plates.
    QCOMPARE(PipettingLimits::load(PlateFormat()), keptLimits());
}

// A change in the dialog marks the plate changed, Save writes it into the
// file, and undo takes it back as any other change, the file name staying.
void LimitsInFileTest::changedLimitsAreSavedAndUndone()
{
    const QString fileName = writePlate("changed.xml", QByteArray());
    openPlate(fileName);
    QVERIFY(!fileBytes(fileName).contains("WellCapacity"));
    QCOMPARE(limitsInDialog("80"), QStringLiteral("0.5 360 1500 0 3"));
    // Only what the user changed is kept for new plates: the file's other
    // limits, left alone in the dialog, do not replace the bench's own.
    PipettingLimits kept = keptLimits();
    kept.wellCapacity = 80;
    QCOMPARE(PipettingLimits::load(PlateFormat()), kept);
    QCOMPARE(window->windowTitle(), QStringLiteral("changed.xml[*] - Tessaro"));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->undoAct()->text(), QStringLiteral("&Undo Change pipetting limits"));
    PlateHarness::waitForChecks(window);
    QVERIFY(window->plateView()->plate()->look(3).findingMark);

    pressKeys(QKeySequence::Save);
    QCOMPARE(boxes->fileDialogCaptions.size(), 1);
    QVERIFY(!window->isWindowModified());
    QVERIFY2(fileBytes(fileName).startsWith("<!DOCTYPE TessaroDoc>\n<TessaroDoc WellCapacity=\"80\">\n"),
             fileBytes(fileName).left(80).constData());

    pressKeys(QKeySequence::Undo);
    QCOMPARE(limitsInDialog(), QStringLiteral("0.5 360 1500 0 3"));
    PlateHarness::waitForChecks(window);
    QVERIFY(!window->plateView()->plate()->look(3).findingMark);
    QCOMPARE(window->windowTitle(), QStringLiteral("changed.xml[*] - Tessaro"));
    QVERIFY(window->isWindowModified());
    pressKeys(QKeySequence::Redo);
    QCOMPARE(limitsInDialog(), QStringLiteral("0.5 80 1500 0 3"));
    PlateHarness::waitForChecks(window);
    QVERIFY(window->plateView()->plate()->look(3).findingMark);
    QVERIFY(!window->isWindowModified());

    // Another window opens the file with the limits saved.
    delete window;
    window = PlateHarness::showMainWindow();
    openPlate(fileName);
    QCOMPARE(limitsInDialog(), QStringLiteral("0.5 80 1500 0 3"));
}

// Names of the bench typed into the dialog are a step of the plate: Save
// writes them beside the limits, the worklist uses them, and undo takes
// them back.
void LimitsInFileTest::robotNamesAreSavedExportedAndUndone()
{
    const QString fileName = writePlate("robot.xml", QByteArray());
    openPlate(fileName);
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<PipettingLimitsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *label = dialog->findChild<QLineEdit *>("stockLabelEdit");
        label->selectAll();
        QTest::keyClicks(label, "Samples");
        QTest::keyClicks(dialog->findChild<QLineEdit *>("liquidClassEdit"), "Water");
        QTest::keyClick(dialog->findChild<QComboBox *>("tipPolicyCombo"), Qt::Key_Down);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window->limitsAct()->trigger();
    QCOMPARE(window->undoAct()->text(), QStringLiteral("&Undo Change bench and robot"));
    pressKeys(QKeySequence::Save);
    QVERIFY2(fileBytes(fileName).startsWith("<!DOCTYPE TessaroDoc>\n<TessaroDoc StockLabel=\"Samples\" "
                                            "LiquidClass=\"Water\" TipPolicy=\"per-source\">\n"),
             fileBytes(fileName).left(120).constData());

    const QString worklist = dir.filePath("robot.gwl");
    boxes->answerFileDialogs({worklist});
    for (QAction *action : window->exportMenu()->actions()) {
        if (action->text() == QLatin1String("Worklist, serial (GWL)..."))
            action->trigger();
    }
    QVERIFY2(fileBytes(worklist).contains("Buffer position 1 (A1), the dead volume included\r\n"
                                          "A;Samples;;;1;;18.75;Water;;;\r\nD;Mix;;;1;;18.75;Water;;;\r\nW;\r\n"),
             fileBytes(worklist).left(240).constData());

    pressKeys(QKeySequence::Undo);
    QCOMPARE(window->limits().labware, BenchLabware());
}

void LimitsInFileTest::dialogRefusesNamesARobotCannotTake_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");

    QTest::newRow("a buffer labelled as the vehicle")
            << "bufferLabelEdit" << "vehicle" << "The label 'vehicle' of the buffer trough cannot be told apart";
    QTest::newRow("a tube rack the catalogue lacks")
            << "tubeTypeEdit" << "opentrons_24_tuberack_nest_2ml"
            << "is not in the catalogue: did you mean opentrons_24_tuberack_nest_2ml_snapcap";
    QTest::newRow("a tip rack as the plate")
            << "plateTypeEdit" << "opentrons_96_tiprack_20ul" << "is a type of tips, not the plate";
}

// OK with a name a robot could not take says why in a box, and the dialog
// stays open with the plate's bench unchanged.
void LimitsInFileTest::dialogRefusesNamesARobotCannotTake()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, said);

    openPlate(writePlate("refused.xml", QByteArray()));
    bool stayedOpen = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<PipettingLimitsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *edit = dialog->findChild<QLineEdit *>(field);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        stayedOpen = dialog->isVisible();
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    window->limitsAct()->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Bench and robot"));
    QVERIFY2(boxes->boxes.first().text.contains(said), qPrintable(boxes->boxes.first().text));
    QCOMPARE(window->limits().labware, BenchLabware());
}

// The droplet dispenser's plates typed into the dialog: Save keeps them
// and the picklist names them.
void LimitsInFileTest::dropletPlatesAreSavedAndExported()
{
    const QString fileName = writePlate("droplets.xml", QByteArray());
    openPlate(fileName);
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<PipettingLimitsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit *>("sourceTypeEdit"), "384PP_AQ_BP");
        QTest::keyClicks(dialog->findChild<QLineEdit *>("destinationTypeEdit"), "96_Well_Plate");
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window->limitsAct()->trigger();
    pressKeys(QKeySequence::Save);
    QVERIFY2(fileBytes(fileName).contains("SourceType=\"384PP_AQ_BP\" DestinationType=\"96_Well_Plate\""),
             fileBytes(fileName).left(160).constData());

    const QString picklist = dir.filePath("droplets.csv");
    boxes->answerFileDialogs({picklist});
    for (QAction *action : window->exportMenu()->actions()) {
        if (action->text() == QLatin1String("Droplet dispenser picklist..."))
            action->trigger();
    }
    QVERIFY2(fileBytes(picklist).contains("\r\nSource1,384PP_AQ_BP,A1,Destination1,96_Well_Plate,A1,"),
             fileBytes(picklist).left(240).constData());
}

// Unsaved work left by a window that ended is restored with its plate's
// limits, not with those the new window keeps.
void LimitsInFileTest::recoveredPlateKeepsItsLimits()
{
    openPlate(writePlate("recovered.xml", " WellCapacity=\"80\" MixCycles=\"7\""));
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    ModQSortProxyModel *table = window->selectionWidget()->proxyModel();
    QVERIFY(table->setData(table->index(0, PlateColumn::Sample), QStringLiteral("changed")));
    QVERIFY(window->workInProgress());
    window->recoveryFile()->timer()->start(10);
    QTRY_VERIFY(QFile::exists(window->recoveryFile()->path()));
    window->recoveryFile()->timer()->stop();
    QVERIFY(fileBytes(window->recoveryFile()->path()).contains("<TessaroDoc WellCapacity=\"80\" MixCycles=\"7\">"));

    delete window;
    window = PlateHarness::showMainWindow();
    QCOMPARE(limitsInDialog(), QStringLiteral("2 50 1500 5 3"));
    boxes->answerBoxes({"Restore"});
    QVERIFY(window->offerRecovery());
    QCOMPARE(limitsInDialog(), QStringLiteral("0.5 80 1500 0 7"));
    PlateHarness::waitForChecks(window);
    QVERIFY(window->plateView()->plate()->look(3).findingMark);
    QCOMPARE(PlateHarness::plateCell(window, "A1", PlateColumn::Sample).toString(), QStringLiteral("changed"));
}

void LimitsInFileTest::newPlateStartsFromTheKeptLimits_data()
{
    QTest::addColumn<QString>("size"); // picked under New Plate of Another Size, or none for New Plate
    QTest::addColumn<QString>("shown");
    QTest::newRow("New Plate") << QString() << "2 50 1500 5 3";
    // The well capacity is kept for each size; the rest for every size.
    QTest::newRow("New Plate of Another Size, 384 wells") << PlateFormat::ofWellCount(384).description()
                                                         << "2 112 1500 5 3";
}

void LimitsInFileTest::newPlateStartsFromTheKeptLimits()
{
    QFETCH(QString, size);
    QFETCH(QString, shown);
    openPlate(writePlate("before.xml", " MinimumVolume=\"1\" WellCapacity=\"80\" DeadVolume=\"10\""));
    QCOMPARE(limitsInDialog(), QStringLiteral("1 80 1500 10 3"));
    if (size.isEmpty()) {
        pressKeys(QKeySequence::New);
    } else {
        boxes->answerChoices({size});
        window->newSizeAct()->trigger();
    }
    QVERIFY(boxes->boxes.isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Tessaro"));
    QCOMPARE(limitsInDialog(), shown);
    QVERIFY(!window->isWindowModified());
}

void LimitsInFileTest::newPlateSizeTakesAPlateTypeThatFits_data()
{
    QTest::addColumn<int>("wells");
    QTest::addColumn<QString>("plateType");
    QTest::addColumn<QString>("said"); // in the status bar, or empty

    QTest::newRow("384 wells: the catalogue's first plate of 16 x 24")
            << 384 << "corning_384_wellplate_112ul_flat"
            << "The plate's labware type is now corning_384_wellplate_112ul_flat, of 384 wells (16 x 24), in "
               "place of corning_96_wellplate_360ul_flat.";
    QTest::newRow("1536 wells: no plate of the catalogue")
            << 1536 << QString()
            << "No labware type of the catalogue has 1536 wells (32 x 48): the plate's type "
               "corning_96_wellplate_360ul_flat is cleared.";
    QTest::newRow("96 wells: the type fits and stays") << 96 << "corning_96_wellplate_360ul_flat" << QString();
}

// The bench kept for 96-well plates names a 96-well plate type; a new plate
// of another size takes a type of its own size, or none, and says so.
void LimitsInFileTest::newPlateSizeTakesAPlateTypeThatFits()
{
    QFETCH(int, wells);
    QFETCH(QString, plateType);
    QFETCH(QString, said);

    PipettingLimits kept = keptLimits();
    kept.labware.plateType = QStringLiteral("corning_96_wellplate_360ul_flat");
    kept.save(PlateFormat());
    boxes->answerChoices({PlateFormat::ofWellCount(wells).description()});
    window->newSizeAct()->trigger();
    QCOMPARE(window->limits().labware.plateType, plateType);
    if (!said.isEmpty())
        QCOMPARE(window->statusBar()->currentMessage(), said);
    QVERIFY(!window->isWindowModified());
}

QTEST_MAIN(LimitsInFileTest)
#include "tst_limitsinfile.moc"
