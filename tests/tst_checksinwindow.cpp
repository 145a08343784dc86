#include "app/mainwindow.h"
#include "app/pipettinglimitsdialog.h"
#include "core/plate/model.h"
#include "core/plate/plateformat.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/legenditem.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/readablenumberdelegate.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

// The checks before the bench where the user looks: hatched cells with tool
// tips in the table, a mark on the plate, a word in the status bar, and the
// limits in their dialog. The procedure text is never changed by them.
class ChecksInWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void workedExampleHasNoFinding();
    void weakStockIsMarked();
    void strongStockIsPreDiluted();
    void limitsDialogChangesTheChecks();
    void eachSizeKeepsItsWellCapacity();
    void importedGridSaysWhatItLacks();
    void fileOfManyDigitsReadsPlain();

private:
    void applyWorkedExample(const QString &stock);
    QModelIndex shownCell(const QString &well, int column) const;
    QString hoveredToolTip(int well) const;

    MainWindow *window = nullptr;
    ModalBoxes *boxes = nullptr;
};

void ChecksInWindowTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QSettings().clear();
}

void ChecksInWindowTest::init()
{
    window = PlateHarness::showMainWindow();
    boxes = new ModalBoxes;
}

void ChecksInWindowTest::cleanup()
{
    delete boxes;
    delete window;
    QSettings().clear();
}

void ChecksInWindowTest::applyWorkedExample(const QString &stock)
{
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.stock = stock;
    PlateHarness::fillForm(window->dilutionDefiner()->form(), entry);
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    PlateHarness::waitForChecks(window);
}

QModelIndex ChecksInWindowTest::shownCell(const QString &well, int column) const
{
    const QAbstractItemModel *table = window->selectionWidget()->proxyModel();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->index(row, PlateColumn::Well).data().toString() == well)
            return table->index(row, column);
    }
    return QModelIndex();
}

// The tool tip the plate shows when the pointer rests on a well.
QString ChecksInWindowTest::hoveredToolTip(int well) const
{
    QToolTip::hideText();
    QGraphicsView *view = window->plateView()->view();
    const QPoint place = view->mapFromScene(window->plateView()->plate()->wellRect(well).center());
    QHelpEvent help(QEvent::ToolTip, place, view->viewport()->mapToGlobal(place));
    QApplication::sendEvent(view->viewport(), &help);
    return QToolTip::text();
}

void ChecksInWindowTest::workedExampleHasNoFinding()
{
    applyWorkedExample("1000");
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("All volumes can be pipetted"));
    QTest::mouseClick(window->dilutionDefiner()->form()->calculateButton, Qt::LeftButton);
    QCOMPARE(window->textEdit()->toPlainText(), WorkedExamples::massText);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("All volumes can be pipetted"));
    for (int well = 0; well < window->plateView()->plate()->format().wellCount(); ++well)
        QVERIFY(!window->plateView()->plate()->look(well).findingMark);
    QVERIFY(!shownCell("A1", PlateColumn::StockVolume).data(Qt::BackgroundRole).isValid());
    // Every well tells its name, concentration and volumes.
    QCOMPARE(hoveredToolTip(0),
             QStringLiteral("A1\nConcentration: 12.5 ng/ul\nStock volume (direct dilution): 1.25 ul\nBuffer volume (direct dilution): 98.75 ul"));
    QCOMPARE(hoveredToolTip(4), QStringLiteral("A5"));
    // A change after a tool tip was shown shows in the next one.
    window->undoAct()->trigger();
    QCOMPARE(hoveredToolTip(0), QStringLiteral("A1"));
}

void ChecksInWindowTest::weakStockIsMarked()
{
    applyWorkedExample("50");
    // 18750 ng from 50 ng/ul is 375 ul of stock for a mix of 187.5 ul.
    const QString a4 = QStringLiteral("Lysozyme, A4: the stock (50 ng/ul) cannot reach the highest concentration "
                                      "(100 ng/ul)");
    const QString mix = QStringLiteral("Lysozyme, mixing tube (A1, A2, A3, A4): -187.5 ul of buffer for the mix is "
                                       "negative");
    // The status bar gives the count and the first; the Findings dock lists them all.
    QCOMPARE(window->statusBar()->currentMessage(), "2 problems: " + a4 + " (and 1 more under Findings)");
    const QAbstractItemModel *listed = window->findingsList()->model();
    QCOMPARE(listed->rowCount(), 2);
    QCOMPARE(listed->index(0, 0).data().toString(), a4);
    QCOMPARE(listed->index(1, 0).data().toString(), mix);

    // The table: the cells hatched, their tool tips saying what; a finding
    // of the mixing tube sits on the series' first well.
    const QModelIndex stock = shownCell("A4", PlateColumn::StockConc);
    QCOMPARE(stock.data(Qt::BackgroundRole).value<QBrush>().style(), Qt::BDiagPattern);
    QCOMPARE(stock.data(Qt::ToolTipRole).toString(), a4);
    const QModelIndex well = shownCell("A1", PlateColumn::Well);
    QCOMPARE(well.data(Qt::BackgroundRole).value<QBrush>().style(), Qt::BDiagPattern);
    QCOMPARE(well.data(Qt::ToolTipRole).toString(), mix);
    QVERIFY(!shownCell("A1", PlateColumn::StockVolume).data(Qt::BackgroundRole).isValid());
    QVERIFY(!shownCell("A2", PlateColumn::Well).data(Qt::BackgroundRole).isValid());

    // The plate: A1 carries the mark and its tool tip names the problem.
    const WellLook wellA1 = window->plateView()->plate()->look(0);
    QVERIFY(wellA1.findingMark);
    QVERIFY(hoveredToolTip(0).contains(mix));
    QVERIFY(!window->plateView()->plate()->look(1).findingMark);
    QVERIFY(!window->plateView()->plate()->look(12).findingMark);
    QImage marked(40, 40, QImage::Format_ARGB32);
    marked.fill(Qt::white);
    QPainter painter(&marked);
    wellA1.paint(&painter);
    painter.end();
    QCOMPARE(marked.pixelColor(38, 3), QColor(170, 0, 0));
}

// A stock too strong to pipette for the mix is pre-diluted in the plan, so
// nothing is found, and the procedure starts with the pre-dilution.
void ChecksInWindowTest::strongStockIsPreDiluted()
{
    applyWorkedExample("100000");
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("All volumes can be pipetted"));
    QVERIFY(!window->plateView()->plate()->look(0).findingMark);
    QTest::mouseClick(window->dilutionDefiner()->form()->calculateButton, Qt::LeftButton);
    // 0.1875 ul of stock; diluted 1:10, 1.875 ul, made from 0.5 ul of stock,
    // which holds 50000 ng.
    QString expected = WorkedExamples::massText;
    expected.replace("You will need  18.75ul of stock solution", "You will need  1.875ul of the last pre-dilution")
            .replace("Add 168.75ul of buffer", "Add 185.625ul of buffer")
            .replace("consumption for this dilution is: 18750ng", "consumption for this dilution is: 50000ng");
    QCOMPARE(window->textEdit()->toPlainText(),
             "Pre-dilute the stock 1:10: mix 0.5ul of stock solution with 4.5ul of buffer to get 10000ng/ul.\n"
                     + expected);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("All volumes can be pipetted"));
}

void ChecksInWindowTest::limitsDialogChangesTheChecks()
{
    applyWorkedExample("1000");
    QVERIFY(!window->plateView()->plate()->look(0).findingMark);
    const QList<QAction *> edit = window->editMenu()->actions();
    QCOMPARE(edit.last(), window->limitsAct());
    QCOMPARE(window->limitsAct()->text(), QStringLiteral("Bench and robot..."));

    // Small wells of 80 ul and a dead volume of 10 ul, typed into the
    // dialog and confirmed with OK.
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<PipettingLimitsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Bench and robot"));
        QCOMPARE(dialog->findChild<QDoubleSpinBox *>("minimumVolumeSpin")->value(), 0.5);
        QCOMPARE(dialog->findChild<QDoubleSpinBox *>("wellCapacitySpin")->value(), 360.0);
        QCOMPARE(dialog->findChild<QDoubleSpinBox *>("tubeCapacitySpin")->value(), 1500.0);
        QCOMPARE(dialog->findChild<QDoubleSpinBox *>("deadVolumeSpin")->value(), 0.0);
        auto *form = qobject_cast<QFormLayout *>(
                dialog->findChild<QDoubleSpinBox *>("deadVolumeSpin")->parentWidget()->layout());
        QVERIFY(form);
        QCOMPARE(qobject_cast<QLabel *>(form->labelForField(dialog->findChild<QDoubleSpinBox *>("deadVolumeSpin")))->text(),
                 QStringLiteral("Dead volume of a tube"));
        QCOMPARE(dialog->findChild<QSpinBox *>("mixCyclesSpin")->value(), 3);
        PlateHarness::typeInto(dialog->findChild<QDoubleSpinBox *>("wellCapacitySpin"), "80");
        PlateHarness::typeInto(dialog->findChild<QDoubleSpinBox *>("deadVolumeSpin"), "10");
        PlateHarness::typeInto(dialog->findChild<QSpinBox *>("mixCyclesSpin"), "5");
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window->limitsAct()->trigger();
    PlateHarness::waitForChecks(window);
    for (int well = 0; well < 4; ++well)
        QVERIFY(window->plateView()->plate()->look(well).findingMark);
    QCOMPARE(shownCell("A1", PlateColumn::WellVolume).data(Qt::BackgroundRole).value<QBrush>().style(),
             Qt::BDiagPattern);

    // Calculate plans for the same bench: the last well's dead volume.
    QTest::mouseClick(window->dilutionDefiner()->form()->calculateButton, Qt::LeftButton);
    QVERIFY(window->textEdit()->toPlainText().startsWith("Total stock consumption for this dilution is: 18875ng\n"
                                                       "You will need  18.875ul of stock solution.\n"));

    QCOMPARE(window->limits().mixCycles, 5);

    // Kept for the next window.
    delete window;
    window = PlateHarness::showMainWindow();
    QCOMPARE(window->limits().mixCycles, 5);
    applyWorkedExample("1000");
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("4 problems: Lysozyme, A4: 100 ul in the well is above the well capacity of 80 ul (and 3 "
                            "more under Findings)"));
}

// Each plate size starts from its standard well and keeps the capacity set
// for it; changing the size asks first about unsaved work.
void ChecksInWindowTest::eachSizeKeepsItsWellCapacity()
{
    auto newSize = [this](int wells) {
        boxes->answerChoices({PlateFormat::ofWellCount(wells).description()});
        window->newSizeAct()->trigger();
    };
    auto capacityInDialog = [this](const QString &typed) {
        double shown = 0;
        QString note;
        QTimer::singleShot(0, this, [&shown, &note, typed] {
            auto *dialog = qobject_cast<PipettingLimitsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown = dialog->findChild<QDoubleSpinBox *>("wellCapacitySpin")->value();
            note = dialog->findChild<QLabel *>(QStringLiteral("plateSizeNote"))->text();
            if (!typed.isEmpty())
                PlateHarness::typeInto(dialog->findChild<QDoubleSpinBox *>("wellCapacitySpin"), typed);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        window->limitsAct()->trigger();
        return qMakePair(shown, note);
    };

    // Unsaved work: Cancel keeps the plate and asks for no size.
    applyWorkedExample("1000");
    boxes->answerBoxes({"Cancel"});
    window->newSizeAct()->trigger();
    QCOMPARE(boxes->boxes.last().text, QStringLiteral("Experiment was modified, but not saved!"));
    QVERIFY(boxes->choicesOffered.isEmpty());
    QCOMPARE(window->plateView()->plate()->format(), PlateFormat());

    boxes->answerBoxes({"Discard"});
    newSize(1536);
    QCOMPARE(window->limits().wellCapacity, 12.5);
    QCOMPARE(capacityInDialog("10"),
             qMakePair(12.5, QStringLiteral("The well capacity is kept for plates of 1536 wells (32 x 48).")));
    QCOMPARE(window->limits().wellCapacity, 10.0);
    newSize(384);
    QCOMPARE(window->limits().wellCapacity, 112.0);
    newSize(6);
    QCOMPARE(window->limits().wellCapacity, 16800.0);
    newSize(96);
    QCOMPARE(capacityInDialog(QString()).first, 360.0);
    newSize(1536);
    QCOMPARE(window->limits().wellCapacity, 10.0);
}

// A plate reader's grid of concentrations alone, imported through the
// File menu: the Findings dock says at once, without a change of the
// selection, what each well lacks to be planned, and the legend names the
// series that has no name.
void ChecksInWindowTest::importedGridSaysWhatItLacks()
{
    QTemporaryDir dir;
    QFile grid(dir.filePath("reader.csv"));
    QVERIFY(grid.open(QFile::WriteOnly));
    grid.write("Concentration (uM),1,2\nA,10,3.3333333333333335\nB,1.1111111111111112,0.37037037037037035\n");
    grid.close();
    boxes->answerFileDialogs({grid.fileName()});
    for (QAction *action : window->fileMenu()->actions()) {
        if (action->text() == "Import &Layout...")
            action->trigger();
    }
    QVERIFY2(boxes->boxes.isEmpty(), qPrintable(boxes->boxes.value(0).text));
    PlateHarness::waitForChecks(window);
    const QAbstractItemModel *listed = window->findingsList()->model();
    QStringList said;
    for (int row = 0; row < listed->rowCount(); ++row)
        said.append(listed->index(row, 0).data().toString());
    const QString lacks = QStringLiteral(": no stock concentration, no stock unit, no well volume, no volume unit");
    QCOMPARE(said, QStringList({"A1" + lacks, "A2" + lacks, "B1" + lacks, "B2" + lacks}));
    QCOMPARE(window->plateView()->legend()->seriesText(0), QStringLiteral("(no name): 0.370 uM to 10.0 uM, log scale"));

    // The same grid made a plate of its own size by the command line and
    // opened: the findings are there as soon as the plate is.
    QFile file(dir.filePath("reader.tessaro"));
    QVERIFY(file.open(QFile::WriteOnly));
    file.write("<!DOCTYPE TessaroDoc>\n<TessaroDoc Rows=\"2\" Columns=\"3\">\n"
               " <Well Well=\"A1\" Concentration=\"10\" Concunits=\"uM\"/>\n"
               " <Well Well=\"A2\" Concentration=\"1\" Concunits=\"uM\"/>\n</TessaroDoc>\n");
    file.close();
    boxes->answerBoxes({"Discard"});
    boxes->answerFileDialogs({file.fileName()});
    window->openAct()->trigger();
    QCOMPARE(window->notes().findings().size(), 2);
    QCOMPARE(listed->rowCount(), 2);
    QCOMPARE(listed->index(1, 0).data().toString(), "A2" + lacks);
}

// A plate saved with 17 digits and opened again: the table and the tool
// tip show what they showed before it was saved, six significant digits,
// while the cell keeps every digit for the plan.
void ChecksInWindowTest::fileOfManyDigitsReadsPlain()
{
    boxes->answerFileDialogs({QFINDTESTDATA("data/vehicle.xml")});
    window->openAct()->trigger();
    PlateHarness::clickWell(window->plateView(), "A8");
    const QModelIndex concentration = shownCell("A8", PlateColumn::Concentration);
    QCOMPARE(concentration.data().toString(), QStringLiteral("0.0045724737082761778"));
    const auto *delegate =
            qobject_cast<ReadableNumberDelegate *>(window->selectionWidget()->tableView()->itemDelegate());
    QVERIFY(delegate);
    QCOMPARE(delegate->shownText(concentration), QStringLiteral("0.00457247"));
    QCOMPARE(delegate->shownText(shownCell("A8", PlateColumn::Sample)), QStringLiteral("Compound 7"));
    const QString tip = hoveredToolTip(7);
    QVERIFY2(tip.contains("Concentration: 0.00457247 uM\n"), qPrintable(tip));
}

QTEST_MAIN(ChecksInWindowTest)
#include "tst_checksinwindow.moc"
