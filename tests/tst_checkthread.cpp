#include "app/mainwindow.h"
#include "app/platechecker.h"
#include "app/platestate.h"
#include "app/runaside.h"
#include "core/file/experimentfile.h"
#include "core/file/platetablewrites.h"
#include "core/plan/platechecks.h"
#include "core/plan/platenotes.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/platetable.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "modalboxes.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plateharness.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

// The plate is checked on a thread of its own while the window shows: a
// check that a newer change overtook never shows, and a save made while a
// check runs keeps the plate whose findings the window then shows.
class CheckThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void onlyTheNewestCheckShows_data();
    void onlyTheNewestCheckShows();
    void findingsLikeAnOvertakenCheckShow();
    void tableRepaintsOnlyMovedMarks();
    void saveDuringCheckAgreesWithFindings();
    void openSaysWhatItOpens();
    void closeDuringAWaitWaitsForIt();
    void dropDuringAWaitIsRefused();

private:
    // the worked example over A1 to A4 from a stock of this strength: 50
    // cannot reach the top of the series, 1000 can
    void applyWorkedExample(const QString &stock);
    QStringList listedFindings() const;
    // the rows of the shown table with a marked cell
    QSet<int> markedRows() const;

    MainWindow *window = nullptr;
    ModalBoxes *boxes = nullptr;
    PlateState *plate = nullptr;
};

void CheckThreadTest::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QSettings().clear();
}

void CheckThreadTest::init()
{
    window = PlateHarness::showMainWindow();
    boxes = new ModalBoxes;
    plate = window->findChild<PlateState *>();
    QVERIFY(plate);
    PlateHarness::dragOver(window->plateView(), "A1", "A4");
}

void CheckThreadTest::cleanup()
{
    delete boxes;
    delete window;
}

void CheckThreadTest::applyWorkedExample(const QString &stock)
{
    PlateHarness::FormEntry entry = PlateHarness::workedExampleEntry();
    entry.stock = stock;
    PlateHarness::fillForm(window->dilutionDefiner()->form(), entry);
    QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
}

QStringList CheckThreadTest::listedFindings() const
{
    QStringList texts;
    const QAbstractItemModel *listed = window->findingsList()->model();
    for (int row = 0; row < listed->rowCount(); ++row)
        texts.append(listed->index(row, 0).data().toString());
    return texts;
}

// A check finishes and is on its way to the window when the plate changes
// again: the window shows the check of the plate as it now stands, and at
// no moment the one before.
void CheckThreadTest::onlyTheNewestCheckShows_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("overtaken");
    QTest::addColumn<bool>("undo");
    // a plate with findings overtaken by an apply without, and by an undo
    // back to the plate without
    QTest::newRow("apply") << QString() << "50" << false;
    QTest::newRow("undo") << "1000" << "50" << true;
}

void CheckThreadTest::onlyTheNewestCheckShows()
{
    QFETCH(QString, first);
    QFETCH(QString, overtaken);
    QFETCH(bool, undo);
    if (!first.isEmpty())
        applyWorkedExample(first);
    QVERIFY(window->notes().findings().isEmpty());
    QSignalSpy shown(plate, &PlateState::notesChanged);

    applyWorkedExample(overtaken);
    QVERIFY(plate->isChecking());
    const QPalette &listed = window->findingsList()->palette();
    QCOMPARE(listed.color(QPalette::Active, QPalette::Text), listed.color(QPalette::Disabled, QPalette::Text));
    QVERIFY(window->findingsList()->isEnabled());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Checking…"));
    // Its check done and handed back, not yet read by the window thread.
    plate->checker()->waitUntilIdle();
    const quint64 overtakenCheck = plate->checker()->newest();
    if (undo)
        window->undoAct()->trigger();
    else
        applyWorkedExample("1000");
    QVERIFY(plate->checker()->newest() > overtakenCheck);

    QVERIFY(window->notes().findings().isEmpty());
    QCOMPARE(shown.count(), 1);
    QVERIFY(shown.at(0).at(0).value<PlateNotes>().findings().isEmpty());
    QVERIFY(!plate->isChecking());
    QVERIFY(window->findingsList()->palette().color(QPalette::Active, QPalette::Text)
            != window->findingsList()->palette().color(QPalette::Disabled, QPalette::Text));
    QCOMPARE(listedFindings(), QStringList());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("All volumes can be pipetted"));
    for (int well = 0; well < 4; ++well)
        QVERIFY(!window->plateView()->plate()->look(well).findingMark);
}

QSet<int> CheckThreadTest::markedRows() const
{
    QSet<int> rows;
    const QAbstractItemModel *table = plate->shownTable();
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (table->index(row, column).data(Qt::BackgroundRole).isValid())
                rows.insert(row);
        }
    }
    return rows;
}

// The checks' thread finds a plate's findings the same as those of a check
// the window dropped, unlike the findings shown: the window shows them.
void CheckThreadTest::findingsLikeAnOvertakenCheckShow()
{
    applyWorkedExample("50");
    QVERIFY(!window->notes().findings().isEmpty());
    applyWorkedExample("1000");
    plate->checker()->waitUntilIdle();
    const quint64 overtakenCheck = plate->checker()->newest();
    // found as the overtaken check found it: nothing
    applyWorkedExample("2000");
    QVERIFY(plate->checker()->newest() > overtakenCheck);

    QVERIFY(window->notes().findings().isEmpty());
    QCOMPARE(listedFindings(), QStringList());
    QCOMPARE(markedRows(), QSet<int>());
    for (int well = 0; well < 4; ++well)
        QVERIFY(!window->plateView()->plate()->look(well).findingMark);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("All volumes can be pipetted"));
}

// The table is told of the cells whose marks moved, and of none when the
// findings stand: a cell is repainted for its mark only when it changed.
void CheckThreadTest::tableRepaintsOnlyMovedMarks()
{
    auto announcedRows = [](const QSignalSpy &spy) {
        QSet<int> rows;
        for (const QList<QVariant> &change : spy) {
            if (!change.at(2).value<QVector<int>>().contains(Qt::BackgroundRole))
                continue;
            for (int row = change.at(0).toModelIndex().row(); row <= change.at(1).toModelIndex().row(); ++row)
                rows.insert(row);
        }
        return rows;
    };
    applyWorkedExample("1000");
    QVERIFY(window->notes().findings().isEmpty());
    QSignalSpy toStock50(plate->shownTable(), &QAbstractItemModel::dataChanged);
    applyWorkedExample("50");
    QVERIFY(!window->notes().findings().isEmpty());
    const QSet<int> marked = markedRows();
    QVERIFY(!marked.isEmpty());
    QVERIFY(announcedRows(toStock50).contains(marked));

    // a well of no series written: the findings stand
    const QModelIndex b1 = plate->table()->index(plate->format().wellIndex("B1"), PlateColumn::Sample);
    QVERIFY(plate->table()->setData(b1, QStringLiteral("elsewhere")));
    QSignalSpy standing(plate->shownTable(), &QAbstractItemModel::dataChanged);
    QVERIFY(!window->notes().findings().isEmpty());
    QVERIFY(plate->checker()->newest() > 0);
    QCOMPARE(announcedRows(standing), QSet<int>());
    QCOMPARE(markedRows(), marked);

    QSignalSpy toStock1000(plate->shownTable(), &QAbstractItemModel::dataChanged);
    applyWorkedExample("1000");
    QVERIFY(window->notes().findings().isEmpty());
    QCOMPARE(markedRows(), QSet<int>());
    QVERIFY(announcedRows(toStock1000).contains(marked));
}

// Save waits for the check that runs, saying so, and writes the plate it
// checked: the file read back finds what the window lists.
void CheckThreadTest::saveDuringCheckAgreesWithFindings()
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("checked.tessaro");
    boxes->answerFileDialogs({fileName});
    window->saveAsAct()->trigger();
    QVERIFY(QFile::exists(fileName));

    applyWorkedExample("50");
    QVERIFY(plate->isChecking());
    QStringList said;
    connect(window->statusBar(), &QStatusBar::messageChanged, this, [&said](const QString &message) {
        said.append(message);
    });
    window->saveAct()->trigger();
    // Saved once the check arrived, and said in between.
    QVERIFY(!plate->isChecking());
    QVERIFY(said.contains(QStringLiteral("Waiting for the check of the plate…")));
    QVERIFY(!window->workInProgress());

    QObject owner;
    Model model(&owner);
    const PlateTable *table = model.createPlateTable(&owner);
    ExperimentContent content;
    QString error;
    QVERIFY2(loadExperiment(fileName, &model, &content, &error), qPrintable(error));
    PlateChecks checks;
    const QStringList inFile = findingTexts(checks.check(seriesRows(table), content.limits));
    QCOMPARE(inFile.size(), 2);
    QCOMPARE(listedFindings(), inFile);
    QCOMPARE(findingTexts(window->notes().findings()), inFile);
    QVERIFY(window->plateView()->plate()->look(0).findingMark);
}

// Open says at once what it opens, and the file, read on another thread,
// is the plate shown once it says it is loaded; a file that cannot be read
// leaves the plate as it was and no word of opening behind.
void CheckThreadTest::openSaysWhatItOpens()
{
    QStringList said;
    connect(window->statusBar(), &QStatusBar::messageChanged, this, [&said](const QString &message) {
        said.append(message);
    });
    boxes->answerFileDialogs({QFINDTESTDATA("data/two-series.xml")});
    window->openAct()->trigger();
    const int opening = said.indexOf(QStringLiteral("Opening two-series.xml…"));
    QVERIFY2(opening >= 0, qPrintable(said.join('|')));
    QVERIFY2(said.indexOf(QStringLiteral("File loaded")) > opening, qPrintable(said.join('|')));
    QCOMPARE(PlateHarness::plateCell(window, "B1", PlateColumn::Sample).toString(), QStringLiteral("BSA"));

    said.clear();
    QTemporaryDir folder;
    const QString broken = folder.filePath("broken.tessaro");
    QFile file(broken);
    QVERIFY(file.open(QFile::WriteOnly));
    file.write("<TessaroDoc><Well");
    file.close();
    boxes->answerFileDialogs({broken});
    window->openAct()->trigger();
    QVERIFY2(said.contains(QStringLiteral("Opening broken.tessaro…")), qPrintable(said.join('|')));
    QVERIFY(!window->statusBar()->currentMessage().startsWith(QStringLiteral("Opening")));
    QCOMPARE(boxes->boxes.size(), 1);
    QVERIFY2(boxes->boxes.first().text.startsWith("Cannot read file " + broken), qPrintable(boxes->boxes.first().text));
    QCOMPARE(PlateHarness::plateCell(window, "B1", PlateColumn::Sample).toString(), QStringLiteral("BSA"));
}

// A close that arrives while the window waits for work on another thread
// (an Open reading its file, a Save waiting for the check) waits for it:
// the window closes once the wait is over, never under the action.
void CheckThreadTest::closeDuringAWaitWaitsForIt()
{
    QSemaphore working;
    bool openAfterClose = false;
    QTimer::singleShot(0, window, [this, &working, &openAfterClose] {
        window->close();
        openAfterClose = window->isVisible();
        working.release();
    });
    runAside([&working] { working.acquire(); });
    QVERIFY(openAfterClose);
    QVERIFY(window->isVisible());
    QTRY_VERIFY(!window->isVisible());
}

// A file dropped while the window waits (Save for the check, Calculate for
// its plan) would open under the action, which then saves or shows the
// other plate: it is refused, and the plate stays.
void CheckThreadTest::dropDuringAWaitIsRefused()
{
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(QFINDTESTDATA("data/two-series.xml"))});
    QSemaphore working;
    bool entered = true;
    QTimer::singleShot(0, window, [this, &working, &dropped, &entered] {
        const QPoint centre = window->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        entered = enter.isAccepted();
        QDropEvent drop(centre, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        working.release();
    });
    runAside([&working] { working.acquire(); });
    QVERIFY(!entered);
    QVERIFY(PlateHarness::plateCell(window, "B1", PlateColumn::Sample).toString().isEmpty());
    QVERIFY(boxes->boxes.isEmpty());
}

QTEST_MAIN(CheckThreadTest)
#include "tst_checkthread.moc"
