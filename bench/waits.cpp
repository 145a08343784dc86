// What a person waits for in the window: from an X event, sent through the
// server's XTest extension as a mouse would send it, to the end of the last
// frame that the action causes, with a round trip to the server after it.
// Each wait gives the wall time and the CPU time of the window's thread,
// the least, the median and the most over many rounds. Where an action has
// a floor (the same arithmetic shown by stock widgets in a window of their
// own), program and floor take turns round by round, through the same road,
// each going first in every other round. The window checks its plate on a
// thread of its own: a wait lasts until the frame that shows the check. An
// action that shows no frame within five seconds is a failure of the row,
// and of the run.
// Last, the memory that 200 full-plate applies at 1536 wells leave.

#include "floorplate.h"
#include "floorwindow.h"
#include "formsetting.h"
#include "frameapplication.h"
#include "xinput.h"

#include "app/mainwindow.h"
#include "app/platestate.h"
#include "core/file/atomicwrite.h"
#include "core/file/experimentfile.h"
#include "core/plan/pipettinglimits.h"
#include "core/plan/platenotes.h"
#include "core/plate/model.h"
#include "core/plate/platetable.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "plate/plateitem.h"
#include "core/plate/modqsortproxymodel.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"

#include <QComboBox>
#include <QEventLoop>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

FrameApplication *app = nullptr;
MainWindow *window = nullptr;
FloorWindow *floorWindow = nullptr;
XInput *input = nullptr;
QTemporaryDir *files = nullptr;
int rounds = 20;

// The waits of one row, in milliseconds.
class Samples
{
public:
    void add(const Instant &start, const Instant &end)
    {
        wall.push_back((end.wall - start.wall) / 1e6);
        cpu.push_back((end.cpu - start.cpu) / 1e6);
    }
    void fail() { ++failures; }
    int failed() const { return failures; }
    bool empty() const { return wall.empty(); }
    double wallMedian() const { return median(wall); }
    QString text() const
    {
        return QStringLiteral("%1 / %2 / %3 ms | %4 / %5 / %6 ms")
                .arg(least(wall), 0, 'f', 1).arg(median(wall), 0, 'f', 1).arg(most(wall), 0, 'f', 1)
                .arg(least(cpu), 0, 'f', 1).arg(median(cpu), 0, 'f', 1).arg(most(cpu), 0, 'f', 1);
    }

private:
    static double least(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
    static double most(std::vector<double> v) { return *std::max_element(v.begin(), v.end()); }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

    std::vector<double> wall;
    std::vector<double> cpu;
    int failures = 0;
};

// rows with an action that showed no frame
int failedRows = 0;

QPoint centre(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// Settles, then sends the event and waits for the last frame it causes.
void measure(Samples *into, const std::function<void()> &send)
{
    app->settle();
    const Instant start = Instant::now();
    send();
    Instant end = app->lastFrameAfter(start);
    // The findings come from the checking thread; the frame that shows
    // them ends the wait.
    PlateState *plate = window->findChild<PlateState *>();
    while (end.valid() && plate->isChecking()) {
        QEventLoop loop;
        QObject::connect(plate, &PlateState::checkingChanged, &loop, [&loop](bool checking) {
            if (!checking)
                loop.quit();
        });
        loop.exec();
        app->settle();
        end = app->lastFrame();
    }
    if (end.valid()) {
        into->add(start, end);
    } else {
        into->fail();
        std::fprintf(stderr, "an action showed no frame within five seconds\n");
    }
}

// The program's action and the floor's, the program first in even rounds.
void inTurns(int round, const std::function<void()> &program, const std::function<void()> &floor)
{
    if (round % 2 == 0) {
        program();
        floor();
    } else {
        floor();
        program();
    }
}

// A click whose wait starts at the release, which is when a button acts:
// the pointer's move and the press are shown first.
void click(Samples *into, const QPoint &at)
{
    input->moveTo(at);
    input->press();
    measure(into, [] { input->release(); });
}

// Through the menu bar's File menu to its Open Recent submenu, and a click
// on one of its entries.
void openRecent(Samples *into, QMenuBar *bar, QMenu *file, QMenu *recent, int entry)
{
    input->moveTo(bar->mapToGlobal(bar->actionGeometry(file->menuAction()).center()));
    input->press();
    input->release();
    app->settle();
    input->glideTo(file->mapToGlobal(file->actionGeometry(recent->menuAction()).center()));
    input->press();
    input->release();
    for (int tries = 0; tries < 20 && !recent->isVisible(); ++tries)
        app->settle();
    const QAction *chosen = recent->actions().at(entry);
    click(into, recent->mapToGlobal(recent->actionGeometry(const_cast<QAction *>(chosen)).center()));
}

void setForm(const FormSetting &s)
{
    DilutionDefinerUi *ui = window->dilutionDefiner()->form();
    ui->dilutionNameCombo->setCurrentText(s.name);
    ui->sampleNameCombo->setCurrentText(s.name);
    ui->bufferNameCombo->setCurrentText(s.name);
    ui->unitsConcCombo->setCurrentText(s.stockUnit);
    ui->unitsVolCombo->setCurrentText(s.volumeUnit);
    ui->outputUnitCombo->setCurrentText(s.seriesUnit);
    ui->totalVolumeSpin->setValue(s.volume);
    ui->quantitySpin->setValue(s.stock);
    ui->molarMassSpinBox->setValue(s.molarMass);
    ui->minValueSpin->setValue(s.minVal);
    ui->maxValueSpin->setValue(s.maxVal);
    ui->radioLog->setChecked(true);
}

// Few findings, or one in nearly every well: a minimum volume that no well reaches.
PipettingLimits benchLimits(const PlateFormat &format, bool many)
{
    PipettingLimits limits = PipettingLimits::defaults(format);
    limits.minimumVolume = many ? 1000 : 0.5;
    return limits;
}

void selectWholePlate()
{
    window->plateView()->selectWells(window->plateView()->plate()->format().wellNames());
}

QStringList fileKeys()
{
    return experimentKeys(window->model()->columnKeys());
}

void saveWindowPlate(const QString &fileName)
{
    QString error;
    const auto *table = static_cast<PlateTable *>(window->selectionWidget()->proxyModel()->sourceModel());
    writeFileAtomically(fileName, experimentBytes(table, fileKeys(), window->limits()), &error);
}

// The three files of a plate of the size, full, under the bench's limits:
// the form settings in turn over the whole plate, or over 96 groups of
// wells in plate order, each group a series of its own; the third is the
// first under other names. The window holds the last.
QStringList savePlates(const PlateFormat &format, bool many, int series)
{
    const QString stem = files->filePath(QStringLiteral("plate%1-%2-%3").arg(format.wellCount()).arg(many).arg(series));
    const QStringList saved = {stem + QStringLiteral("-0.xml"), stem + QStringLiteral("-1.xml"),
                               stem + QStringLiteral("-2.xml")};
    PlateTable empty(format, PlateColumn::Count, nullptr);
    QString error;
    const QString emptyFile = stem + QStringLiteral("-empty.xml");
    writeFileAtomically(emptyFile, experimentBytes(&empty, fileKeys(), benchLimits(format, many)), &error);
    window->openFile(emptyFile);
    const QStringList wells = format.wellNames();
    const int size = wells.size() / series;
    for (int k = 0; k < saved.size(); ++k) {
        for (int group = 0; group < series; ++group) {
            FormSetting setting = formSettings[k % 2];
            if (k >= 2)
                setting.name += QStringLiteral(" again");
            if (series > 1)
                setting.name += QStringLiteral(" %1").arg(group + 1);
            window->plateView()->selectWells(wells.mid(group * size, size));
            setForm(setting);
            window->dilutionDefiner()->form()->applyButton->click();
        }
        saveWindowPlate(saved.at(k));
    }
    return saved;
}

// The window and the floor with the same plate, every well selected.
QStringList usePlate(const PlateFormat &format, bool many, int series = 1)
{
    const QStringList saved = savePlates(format, many, series);
    for (const QString &file : saved)
        window->openFile(file);
    window->undoStack()->clear();
    selectWholePlate();
    floorWindow->usePlate(format, benchLimits(format, many));
    floorWindow->plate()->load(saved.last(), fileKeys());
    floorWindow->matchSizes(window->selectionWidget(), window->textEdit(), window->findingsList());
    app->settle();
    return saved;
}

// Whether the floor found what the window found, finding for finding.
void compareFindings(const char *what)
{
    if (findingTexts(window->notes().findings()) != floorWindow->plate()->findingTexts())
        std::fprintf(stderr, "%s: the floor's findings differ from the window's\n", what);
}

void printRow(const QString &what, const PlateFormat &format, bool many, const Samples &program,
              const Samples *floor = nullptr)
{
    const QString ratio = floor && !floor->empty() && !program.empty()
            ? QString::number(program.wallMedian() / floor->wallMedian(), 'f', 2)
            : QStringLiteral("-");
    const QString row = QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                                .arg(what)
                                .arg(format.wellCount())
                                .arg(many ? QStringLiteral("many") : QStringLiteral("few"))
                                .arg(program.empty() ? QStringLiteral("-") : program.text())
                                .arg(floor && !floor->empty() ? floor->text() : QStringLiteral("- | -"))
                                .arg(ratio)
                                .arg(floor ? QStringLiteral("under 16 ms; at most 1.5") : QStringLiteral("under 16 ms"));
    std::fputs(qPrintable(row), stdout);
    const int failures = program.failed() + (floor ? floor->failed() : 0);
    if (failures > 0) {
        ++failedRows;
        std::printf("| %s: %d actions showed no frame: FAILED |\n", qPrintable(what), failures);
    }
    std::fflush(stdout);
}

void applyRow(const PlateFormat &format, bool many)
{
    usePlate(format, many);
    Samples program, floor;
    for (int round = 0; round < rounds; ++round) {
        setForm(formSettings[(round + 1) % 2]);
        inTurns(round, [&program] { click(&program, centre(window->dilutionDefiner()->form()->applyButton)); },
                [&floor] { click(&floor, centre(floorWindow->applyButton())); });
    }
    compareFindings("apply");
    printRow(QStringLiteral("click of Apply over every well"), format, many, program, &floor);
}

void undoRow(const PlateFormat &format, bool many)
{
    usePlate(format, many);
    Samples program, floor;
    QWidget *undoButton = window->fileToolBar()->widgetForAction(window->undoAct());
    // The plate holds the second setting; each round applies the first
    // and takes it back.
    setForm(formSettings[0]);
    for (int round = 0; round < rounds; ++round) {
        inTurns(round,
                [&program, undoButton] {
                    window->dilutionDefiner()->form()->applyButton->click();
                    click(&program, centre(undoButton));
                },
                [&floor] {
                    floorWindow->plate()->apply(formSettings[0]);
                    click(&floor, centre(floorWindow->undoButton()));
                });
    }
    compareFindings("undo");
    printRow(QStringLiteral("click of Undo after a full-plate apply"), format, many, program, &floor);
}

// Calculate repeated on the same plate, or first after an edit: each round
// then applies the other setting to the first series (not measured) and
// clicks Calculate over the whole plate.
void calculateRow(const PlateFormat &format, bool many, int series, bool afterEdit)
{
    usePlate(format, many, series);
    const QStringList wells = format.wellNames();
    const QStringList firstSeries = wells.mid(0, wells.size() / series);
    Samples program, floor;
    for (int round = 0; round < rounds; ++round) {
        inTurns(round,
                [&] {
                    if (afterEdit) {
                        window->plateView()->selectWells(firstSeries);
                        setForm(formSettings[round % 2]);
                        window->dilutionDefiner()->form()->applyButton->click();
                        selectWholePlate();
                    }
                    click(&program, centre(window->dilutionDefiner()->form()->calculateButton));
                },
                [&] {
                    if (afterEdit)
                        floorWindow->applyToFirst(formSettings[round % 2], firstSeries.size());
                    click(&floor, centre(floorWindow->calculateButton()));
                });
    }
    if (window->textEdit()->toPlainText() != floorWindow->textEdit()->toPlainText())
        std::fprintf(stderr, "calculate: the floor's procedure differs from the window's\n");
    printRow(afterEdit ? QStringLiteral("click of Calculate over %1 series, first after an edit").arg(series)
                       : QStringLiteral("click of Calculate over %1 series, repeated").arg(series),
             format, many, program, &floor);
}

// Open Recent of the third file back (open: the three files in rotation,
// more than the checks remember) or of the one open (re-open: the same
// findings as before).
void openRow(const PlateFormat &format, bool many, bool again)
{
    const QStringList saved = usePlate(format, many);
    // The window lists the last opened first: the third entry is the file
    // opened longest ago, and the files come round in the order saved.
    floorWindow->setRecentFiles(saved, fileKeys());
    Samples program, floor;
    for (int round = 0; round < rounds; ++round) {
        inTurns(round,
                [&] { openRecent(&program, window->menuBar(), window->fileMenu(), window->recentMenu(), again ? 0 : 2); },
                [&] {
                    openRecent(&floor, floorWindow->menuBar(), floorWindow->menuBar()->actions().at(0)->menu(),
                               floorWindow->recentMenu(), again ? saved.size() - 1 : round % 3);
                });
    }
    compareFindings("open");
    printRow(again ? QStringLiteral("Open Recent of the file open, equal findings")
                   : QStringLiteral("Open Recent rotating three files"),
             format, many, program, &floor);
}

QPoint onPlate(const QPointF &scenePoint)
{
    const QGraphicsView *view = window->plateView()->view();
    return view->viewport()->mapToGlobal(view->mapFromScene(scenePoint));
}

void bandRows(const PlateFormat &format, bool many)
{
    usePlate(format, many);
    const QRectF whole = window->plateView()->plate()->boundingRect();
    const QPoint start = onPlate(QPointF(30, 30));
    const QPoint ends[2] = {onPlate(whole.bottomRight() - QPointF(2, 2)), onPlate(whole.center())};
    const QPoint outside = window->plateView()->view()->viewport()->mapToGlobal(QPoint(2, 2));
    Samples release, move;
    for (int round = 0; round < rounds; ++round) {
        input->moveTo(outside);
        input->press();
        input->release();
        input->moveTo(start);
        input->press();
        input->moveTo(ends[1]);
        measure(&move, [&ends] { input->moveTo(ends[0]); });
        measure(&release, [] { input->release(); });
    }
    printRow(QStringLiteral("release of a whole-plate rubber band"), format, many, release);
    printRow(QStringLiteral("one rubber-band move, half the plate to all of it"), format, many, move);
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QFile::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Resident memory after 200 full-plate applies at 1536 wells, and what the
// history holds per step: the heap that clearing it gives back.
void memoryRow()
{
    const PlateFormat format = PlateFormat::ofWellCount(1536);
    usePlate(format, false);
    const long before = residentKb();
    constexpr int applies = 200;
    for (int k = 0; k < applies; ++k) {
        setForm(formSettings[k % 2]);
        window->dilutionDefiner()->form()->applyButton->click();
        app->processEvents();
    }
    app->settle();
    const long after = residentKb();
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    const int steps = window->undoStack()->count();
    const double held = heap();
    window->undoStack()->clear();
    std::printf("\nResident memory after %d full-plate applies at 1536 wells: %ld KB (%ld KB before them); "
                "the history holds %d steps, %.1f KB each.\n",
                applies, after, before, steps, (held - heap()) / steps / 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    FrameApplication application(argc, argv);
    app = &application;
    // The bench's recent files and recovery folder are not the user's.
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaro Bench"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro Bench"));
    Q_INIT_RESOURCE(resources);
    if (argc > 1)
        rounds = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    XInput xinput;
    if (!xinput.available()) {
        std::fprintf(stderr, "the X server offers no XTest extension\n");
        return 1;
    }
    input = &xinput;
    QTemporaryDir temporary;
    files = &temporary;

    MainWindow program;
    window = &program;
    program.setGeometry(0, 0, 1600, 1000);
    program.show();
    FloorWindow floor;
    floorWindow = &floor;
    floor.setGeometry(1640, 0, 1600, 1000);
    floor.show();
    app->settle();

    // The rows to run: all the waits, or those whose key is named after the
    // rounds; "memory" runs the memory row alone.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QList<QPair<QString, std::function<void(const PlateFormat &, bool)>>> rows = {
        {QStringLiteral("apply"), applyRow},
        {QStringLiteral("band"), bandRows},
        {QStringLiteral("calculate1"),
         [](const PlateFormat &format, bool many) { calculateRow(format, many, 1, false); }},
        {QStringLiteral("calculate96"),
         [](const PlateFormat &format, bool many) { calculateRow(format, many, 96, false); }},
        {QStringLiteral("calculateedit"),
         [](const PlateFormat &format, bool many) { calculateRow(format, many, 1, true); }},
        {QStringLiteral("calculateedit96"),
         [](const PlateFormat &format, bool many) { calculateRow(format, many, 96, true); }},
        {QStringLiteral("undo"), undoRow},
        {QStringLiteral("open"), [](const PlateFormat &format, bool many) { openRow(format, many, false); }},
        {QStringLiteral("reopen"), [](const PlateFormat &format, bool many) { openRow(format, many, true); }}};
    if (only != QLatin1String("memory"))
        std::printf("| wait | wells | findings | wall least / median / most | thread CPU least / median / most "
                    "| floor wall | floor thread CPU | ratio | goal |\n|---|---|---|---|---|---|---|---|---|\n");
    // a third argument runs that plate size alone
    const int onlyWells = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
    for (int wells : {96, 384, 1536}) {
        if (onlyWells > 0 && wells != onlyWells)
            continue;
        for (bool many : {false, true}) {
            for (const auto &row : rows) {
                if (only.isEmpty() || only == row.first)
                    row.second(PlateFormat::ofWellCount(wells), many);
            }
        }
    }
    // Memory is measured in a process of its own, which no row before it has grown.
    if (only == QLatin1String("memory"))
        memoryRow();
    return failedRows > 0 ? 1 : 0;
}
