/*
 * Checks that the procedure text, the findings list, the status bar's count and the exported
 * report stay in step with the wells selected on the plate. QtTest calls init and cleanup around
 * each test, so every test has a window and a ModalBoxes of its own, while the temporary directory
 * serves the whole run. The helpers apply and calculate select a block of wells and then click the
 * form's button, and the tests compare what the window shows afterwards. Answers to dialogs are
 * handed to ModalBoxes before the action that opens them is triggered.
 */
#include "app/mainwindow.h"
#include "app/pipettinglimitsdialog.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plateharness.h"
#include "workedexamples.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

// The window never shows a procedure, a finding or a report of other wells
// than the ones it speaks of. Driven through the real window.
class WindowAgreesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void procedureOutOfDate_data();
    void procedureOutOfDate();
    void reportFollowsTheSelection();
    void findingsDock();
    void dialogsSuggestNames();

private:
    void apply(const QString &first, const QString &last, const QString &stock);
    void calculate(const QString &first, const QString &last);

    MainWindow *window = nullptr;
    ModalBoxes *boxes = nullptr;
    // Lives as long as the test object and is deleted with its contents, so files written by
    // different tests need different names.
    QTemporaryDir dir;
};

void WindowAgreesTest::initTestCase()
{
    // Registers the compiled-in resources by hand, which Qt requires when they are linked in from
    // a static library. A failed check in this function makes QtTest skip all the tests.
    Q_INIT_RESOURCE(resources);
    QVERIFY(dir.isValid());
}

void WindowAgreesTest::init()
{
    // Each test starts from the bench's and the form's defaults, not from
    // what an earlier one kept.
    QSettings().clear();
    window = PlateHarness::showMainWindow();
    boxes = new ModalBoxes;
}

// Also runs after a failed test, so no window is left over for the next one. The pointers dangle
// from here until init sets them again.
void WindowAgreesTest::cleanup()
{
    delete boxes;
    delete window;
}

// Fills the form with the worked example, of which only the stock varies, and returns once the
// checks of the plate are through, so that a caller can read findings at once.
void WindowAgreesTest::apply(const QString &first, const QString &last, const QString &stock)
{
    PlateHarness::dragOver(window->plateView(), first, last);
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.stock = stock;
    PlateHarness::fillForm(window->dilutionDefiner()->form(), entry);
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    PlateHarness::waitForChecks(window);
}

// Selects the wells anew before the click, so the result does not depend on what an earlier step
// left selected.
void WindowAgreesTest::calculate(const QString &first, const QString &last)
{
    PlateHarness::dragOver(window->plateView(), first, last);
    QTest::mouseClick(window->dilutionDefiner()->form()->calculateButton, Qt::LeftButton);
}

void WindowAgreesTest::procedureOutOfDate_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a new selection") << "select";
    // Each of these leaves the selection as it was, so that only the change
    // itself can say that the procedure is out of date.
    QTest::newRow("another apply to the same wells") << "apply";
    QTest::newRow("a cell typed into the table") << "edit";
    QTest::newRow("the pipetting limits") << "limits";
    QTest::newRow("undo") << "undo";
    QTest::newRow("new plate") << "new";
    QTest::newRow("open") << "open";
}

// After any change the procedure on show says it is out of date, until
// Calculate makes it again.
void WindowAgreesTest::procedureOutOfDate()
{
    QFETCH(QString, change);
    // The starting point of every row: a procedure on show that matches its wells, with no notice.
    // Without it a notice seen later could stem from something other than the change.
    apply("A1", "A4", "1000");
    calculate("A1", "A4");
    QCOMPARE(window->textEdit()->toPlainText(), WorkedExamples::massText);
    QVERIFY(!window->staleNotice()->isVisible());

    // The apply above left unsaved changes. The answer has to be waiting before the action is
    // triggered, because a modal box holds up the code that opened it.
    if (change == "new" || change == "open")
        boxes->answerBoxes({"Discard"});
    if (change == "select") {
        PlateHarness::clickWell(window->plateView(), "C3");
    } else if (change == "apply") {
        // Apply used a stock of 1000, so 2000 gives the same four wells other contents.
        PlateHarness::typeInto(window->dilutionDefiner()->form()->quantitySpin, "2000");
        QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    } else if (change == "edit") {
        // Keyboard focus is only given within an active window, and the editor is found through
        // the focus further down.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTableView *table = window->selectionWidget()->tableView();
        const QPoint sample = table->visualRect(table->model()->index(0, PlateColumn::Sample)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, sample);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, sample);
        // The double click opens an editor in the cell and gives it the focus. If the table itself
        // still had it, the keys below would miss the cell.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != table);
        // Selects the old text so that the typing replaces it instead of adding to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "serum");
        QTest::keyClick(editor, Qt::Key_Return);
        // Waits by retrying, since the editor may hand its text to the model only when the event
        // loop runs again.
        QTRY_COMPARE(PlateHarness::plateCell(window, "A1", PlateColumn::Sample).toString(), QStringLiteral("serum"));
    } else if (change == "limits") {
        // Triggering the action blocks until the dialog closes. The timer is therefore set first
        // and fires inside the dialog's own event loop, where the dialog is the active modal
        // widget.
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<PipettingLimitsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            PlateHarness::typeInto(dialog->findChild<QDoubleSpinBox *>("wellCapacitySpin"), "300");
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        window->limitsAct()->trigger();
        QCOMPARE(window->limits().wellCapacity, 300.0);
    } else if (change == "undo") {
        window->undoAct()->trigger();
    } else if (change == "new") {
        window->newAct()->trigger();
    } else {
        boxes->answerFileDialogs({QFINDTESTDATA("data/two-series.xml")});
        window->openAct()->trigger();
    }
    QVERIFY(window->staleNotice()->isVisible());
    QVERIFY(window->staleNotice()->text().startsWith("Out of date"));

    // Putting the first values back does not take the notice down, although the wells hold again
    // what the procedure was made from. Only calculate does, and its text is the same as at the
    // start.
    apply("A1", "A4", "1000");
    QVERIFY(window->staleNotice()->isVisible());
    calculate("A1", "A4");
    QVERIFY(!window->staleNotice()->isVisible());
    QCOMPARE(window->textEdit()->toPlainText(), WorkedExamples::massText);
}

// The report is made from the plans of the wells it prints, never from
// the text view.
void WindowAgreesTest::reportFollowsTheSelection()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Two series are set up and the one in row C is calculated last, so the text view speaks of C
    // while the report will be asked for B.
    apply("B1", "B3", "1000");
    PlateHarness::FormEntry other = PlateHarness::workedExampleEntry();
    other.dilution = "Other";
    PlateHarness::dragOver(window->plateView(), "C1", "C4");
    PlateHarness::fillForm(window->dilutionDefiner()->form(), other);
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
    calculate("C1", "C4");
    QVERIFY(window->textEdit()->toPlainText().contains("well C4"));

    // Only the selection moves to row B; Calculate is left alone on purpose, so a report taken
    // from the text view would show row C.
    PlateHarness::dragOver(window->plateView(), "B1", "B3");
    const QString pdf = dir.filePath("b.pdf");
    boxes->answerFileDialogs({pdf});
    for (QAction *action : window->exportMenu()->actions()) {
        if (action->text() == QLatin1String("Report (PDF)..."))
            action->trigger();
    }
    // The final dash sends the text to standard output, where it can be read without another file.
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    // Folds line breaks and layout spaces into single spaces, so that a phrase wrapped in the PDF
    // is still found.
    const QString report = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QVERIFY2(report.contains("to well B3") && report.contains("to well B1"), qPrintable(report));
    QVERIFY2(!report.contains("well C"), qPrintable(report));
}

// Every finding of the shown wells is listed; a click on one selects the
// wells of its series; the status bar's count comes back after a tool tip.
void WindowAgreesTest::findingsDock()
{
    // A stock of 50 is too weak for the series in row A, which gives its two findings; row B with
    // 1000 adds none.
    apply("A1", "A4", "50");
    apply("B1", "B2", "1000");
    PlateHarness::dragOver(window->plateView(), "A1", "B4");
    QCOMPARE(window->findingsList()->model()->rowCount(), 2);
    const QString summary = window->statusBar()->currentMessage();
    QVERIFY2(summary.startsWith("2 problems: Lysozyme, A4: the stock (50 ng/ul)"), qPrintable(summary));

    // Hovering a tool bar button shows its tip, and leaving it the count.
    QStatusTipEvent tip(QStringLiteral("Create a new plate"));
    // Sent straight to the window, as Qt does on hovering, so no pointer has to move. An empty tip
    // stands for leaving the button.
    QApplication::sendEvent(window, &tip);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Create a new plate"));
    QStatusTipEvent left{QString()};
    QApplication::sendEvent(window, &left);
    QCOMPARE(window->statusBar()->currentMessage(), summary);

    // B1 and B2 alone hold no problem; a click on a finding selects its series.
    PlateHarness::dragOver(window->plateView(), "B1", "B2");
    QCOMPARE(window->findingsList()->model()->rowCount(), 0);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("All volumes can be pipetted"));
    PlateHarness::clickWell(window->plateView(), "H_12");
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
    // Rows count from 0, so this is the second of row A's two findings.
    const QModelIndex mix = window->findingsList()->model()->index(1, 0);
    QTest::mouseClick(window->findingsList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->findingsList()->visualRect(mix).center());
    QCOMPARE(PlateHarness::columnTexts(window->selectionWidget()->proxyModel(), PlateColumn::Well),
             QStringList({"A1", "A2", "A3", "A4"}));
}

// File and export dialogs offer the plate's name with the right extension,
// in the folder used last; boxes say what happened.
void WindowAgreesTest::dialogsSuggestNames()
{
    // Finds the entry by its exact text; a text that matches no entry triggers nothing, and the
    // checks after it then fail.
    auto exportAs = [this](const QString &entry) {
        for (QAction *action : window->exportMenu()->actions()) {
            if (action->text() == entry)
                action->trigger();
        }
    };
    exportAs("Well list (CSV)...");
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Nothing to export"));

    apply("A1", "A4", "1000");
    const QString saved = dir.filePath("named.tessaro");
    boxes->answerFileDialogs({saved});
    window->saveAsAct()->trigger();
    QVERIFY(boxes->fileDialogSuggestions.value(0).endsWith("/plate.tessaro"));

    // The names chosen differ from the plate's name, so an export that suggested the previous
    // export's name would be noticed.
    boxes->answerFileDialogs({dir.filePath("wells.csv"), dir.filePath("report.pdf"), dir.filePath("robot.gwl")});
    exportAs("Well list (CSV)...");
    exportAs("Report (PDF)...");
    exportAs("Worklist, serial (GWL)...");
    // Leaves out the first suggestion, which came from saving.
    QCOMPARE(boxes->fileDialogSuggestions.mid(1),
             QStringList({dir.filePath("named.csv"), dir.filePath("named.pdf"), dir.filePath("named.gwl")}));
    QVERIFY(QFile::exists(dir.filePath("robot.gwl")));
    // Still the one box from the empty plate: none of the exports put up another.
    QCOMPARE(boxes->boxes.size(), 1);
}

QTEST_MAIN(WindowAgreesTest)
#include "tst_windowagrees.moc"
