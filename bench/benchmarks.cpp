// Every user action on a full plate of 96 selected wells, through the real
// classes, each beside its floor: the least work that gives the same result.
// Prints one table of medians and ratios.

#include "app/mainwindow.h"
#include "core/converter.h"
#include "core/dilutionplan.h"
#include "core/experimentfile.h"
#include "core/model.h"
#include "core/modqsortproxymodel.h"
#include "core/series.h"
#include "core/seriesfill.h"
#include "core/wellnames.h"
#include "dilution/calculator.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "plate/paintedrect.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <map>

namespace {

MainWindow *window = nullptr;
QTemporaryDir *files = nullptr;

// Two settings of the form, so that every apply and every load changes
// every cell it writes, as a new series would.
struct Setting
{
    QString name, stockUnit, volumeUnit, seriesUnit;
    double volume, stock, minVal, maxVal;
};
const Setting settings[2] = {{"Series A", "ng/ul", "ul", "ng/ul", 100, 1000, 12.5, 100},
                             {"Series B", "ug/ml", "nl", "uM", 150, 2000, 0.5, 80}};

void setForm(const Setting &s)
{
    DilutionDefinerUi *ui = window->dilutionDefiner->ui.get();
    ui->dilutionNameCombo->setCurrentText(s.name);
    ui->sampleNameCombo->setCurrentText(s.name);
    ui->bufferNameCombo->setCurrentText(s.name);
    ui->unitsConcCombo->setCurrentText(s.stockUnit);
    ui->unitsVolCombo->setCurrentText(s.volumeUnit);
    ui->outputUnitCombo->setCurrentText(s.seriesUnit);
    ui->totalVolumeSpin->setValue(s.volume);
    ui->quantitySpin->setValue(s.stock);
    ui->minValueSpin->setValue(s.minVal);
    ui->maxValueSpin->setValue(s.maxVal);
    ui->radioLog->setChecked(true);
}

QString savedPlate(int k)
{
    return files->filePath(QStringLiteral("plate%1.xml").arg(k));
}

QStandardItemModel *plateTable()
{
    return static_cast<QStandardItemModel *>(window->selectionWidget->proxyModel->sourceModel());
}

void selectWholePlate()
{
    for (PaintedRect *well : qAsConst(window->plateView->wells))
        well->setSelected(true);
    window->plateView->getSearchString();
}

void prepare()
{
    window = new MainWindow;
    window->resize(1600, 1000);
    window->show();
    QApplication::processEvents();
    files = new QTemporaryDir;
    selectWholePlate();
    for (int k = 0; k < 2; ++k) {
        setForm(settings[k]);
        window->dilutionDefiner->ui->applyButton->click();
        QString error;
        writeExperimentFile(savedPlate(k), experimentBytes(plateTable(), experimentKeys(window->model->columnKeys)),
                            &error);
    }
}

// The cells an apply of this setting leaves in a row, volumes included.
void writeRowAsApplied(QStandardItemModel *table, int row, const Setting &s, double concentration)
{
    table->setData(table->index(row, PlateColumn::DilutionName), s.name);
    table->setData(table->index(row, PlateColumn::Sample), s.name);
    table->setData(table->index(row, PlateColumn::Buffer), s.name);
    table->setData(table->index(row, PlateColumn::StockConcUnits), s.stockUnit);
    table->setData(table->index(row, PlateColumn::WellVolume), s.volume);
    table->setData(table->index(row, PlateColumn::VolumeUnits), s.volumeUnit);
    table->setData(table->index(row, PlateColumn::StockConc), s.stock);
    table->setData(table->index(row, PlateColumn::ConcUnits), s.seriesUnit);
    table->setData(table->index(row, PlateColumn::Concentration), concentration);
    const double stockVolume = concentration / Converter::convert(s.stock, s.stockUnit, s.seriesUnit) * s.volume;
    table->setData(table->index(row, PlateColumn::StockVolume), stockVolume);
    table->setData(table->index(row, PlateColumn::BufferVolume), s.volume - stockVolume);
}

// Applies the two settings in turn to the selected wells.
void applyInTurn(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setForm(settings[++k % 2]);
        state.ResumeTiming();
        window->dilutionDefiner->ui->applyButton->click();
    }
}

// Writes the two settings in turn into the first rows of a bare table.
void writeInTurn(benchmark::State &state, int wells)
{
    QStandardItemModel bare(wellCount, PlateColumn::Count);
    Converter converter;
    int k = 0;
    for (auto _ : state) {
        const Setting &s = settings[++k % 2];
        const QList<double> series = seriesValues(exponentialMode, s.minVal, s.maxVal, wells);
        for (int row = 0; row < wells; ++row)
            writeRowAsApplied(&bare, row, s, series.at(row));
    }
}

void BM_Apply(benchmark::State &state)
{
    selectWholePlate();
    applyInTurn(state);
}

void BM_ApplyFloor(benchmark::State &state)
{
    writeInTurn(state, wellCount);
}

void BM_Load(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state)
        QMetaObject::invokeMethod(window, "loadFile", Q_ARG(QString, savedPlate(++k % 2)));
}

// One streaming pass over the file's bytes, every attribute into its cell.
void loadIntoBareTable(const QString &fileName, QStandardItemModel *bare, const QStringList &keys)
{
    static const QStringList names = wellNames();
    QFile file(fileName);
    file.open(QFile::ReadOnly);
    QXmlStreamReader reader(file.readAll());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Well"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const int row = names.indexOf(attributes.value(keys.at(0)).toString());
        if (row < 0)
            continue;
        for (int column = 1; column < PlateColumn::Count; ++column)
            bare->setData(bare->index(row, column), attributes.value(keys.at(column)).toString());
    }
}

void BM_LoadFloor(benchmark::State &state)
{
    QStandardItemModel bare(wellCount, PlateColumn::Count);
    const QStringList keys = experimentKeys(window->model->columnKeys);
    int k = 0;
    for (auto _ : state)
        loadIntoBareTable(savedPlate(++k % 2), &bare, keys);
}

void BM_Save(benchmark::State &state)
{
    const QString target = files->filePath(QStringLiteral("saved.xml"));
    for (auto _ : state) {
        QString error;
        writeExperimentFile(target, experimentBytes(plateTable(), experimentKeys(window->model->columnKeys)),
                            &error);
    }
}

void BM_SaveFloor(benchmark::State &state)
{
    const QString target = files->filePath(QStringLiteral("floor.xml"));
    const QStringList keys = experimentKeys(window->model->columnKeys);
    for (auto _ : state) {
        QSaveFile file(target);
        file.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(1);
        writer.writeDTD(QStringLiteral("<!DOCTYPE TessaroDoc>"));
        writer.writeStartElement(QStringLiteral("TessaroDoc"));
        for (int row = 0; row < wellCount; ++row) {
            writer.writeEmptyElement(QStringLiteral("Well"));
            for (int column = 0; column < PlateColumn::Count; ++column)
                writer.writeAttribute(keys.at(column), cellText(plateTable()->index(row, column).data()));
            writer.writeAttribute(molarMassKey, cellText(plateTable()->index(row, 0).data(molarMassRole)));
        }
        writer.writeEndDocument();
        file.commit();
    }
}

void BM_Calculate(benchmark::State &state)
{
    selectWholePlate();
    for (auto _ : state)
        QMetaObject::invokeMethod(window->selectionWidget, "calculatePipetingProcedure");
}

void BM_CalculateFloor(benchmark::State &state)
{
    selectWholePlate();
    QPlainTextEdit bareText;
    for (auto _ : state) {
        const Series series = findSeries(seriesRows(window->selectionWidget->proxyModel)).value(0);
        bareText.setPlainText(procedureText(series.inputs, planDilution(series.inputs, series.molarMass, window->limits)));
    }
}

void BM_Recolour(benchmark::State &state)
{
    for (auto _ : state) {
        window->plateView->updateColors();
        window->plateView->view->viewport()->repaint();
    }
}

void BM_RecolourFloor(benchmark::State &state)
{
    for (auto _ : state)
        window->plateView->view->viewport()->repaint();
}

// A new selection every time: the whole plate, then its first half.
void BM_Select(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool half = ++k % 2;
        for (int w = 0; w < wellCount; ++w)
            window->plateView->wells.at(w)->setSelected(!half || w < wellCount / 2);
        state.ResumeTiming();
        window->plateView->getSearchString();
    }
}

void BM_SelectFloor(benchmark::State &state)
{
    QStandardItemModel bare(wellCount, 1);
    const QStringList names = wellNames();
    for (int row = 0; row < wellCount; ++row)
        bare.setData(bare.index(row, 0), names.at(row));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&bare);
    QTableView table;
    table.setModel(&proxy);
    const QString all = names.join(QLatin1Char('|'));
    const QString half = names.mid(0, wellCount / 2).join(QLatin1Char('|'));
    int k = 0;
    for (auto _ : state) {
        proxy.setFilterRegExp(++k % 2 ? half : all);
        table.selectColumn(0);
        proxy.sort(0);
    }
}

// Undo and redo of a full-plate apply, alternately.
void BM_UndoRedo(benchmark::State &state)
{
    selectWholePlate();
    setForm(settings[0]);
    window->dilutionDefiner->ui->applyButton->click();
    setForm(settings[1]);
    window->dilutionDefiner->ui->applyButton->click();
    int k = 0;
    for (auto _ : state) {
        if (++k % 2)
            window->undoStack->undo();
        else
            window->undoStack->redo();
    }
}

void BM_UndoRedoFloor(benchmark::State &state)
{
    QStandardItemModel bare(wellCount, PlateColumn::Count);
    Converter converter;
    const QList<double> first = seriesValues(exponentialMode, settings[0].minVal, settings[0].maxVal, wellCount);
    const QList<double> second = seriesValues(exponentialMode, settings[1].minVal, settings[1].maxVal, wellCount);
    int k = 0;
    for (auto _ : state) {
        const bool back = ++k % 2;
        for (int row = 0; row < wellCount; ++row)
            writeRowAsApplied(&bare, row, settings[back ? 0 : 1], (back ? first : second).at(row));
    }
}

// Notes when the plate's viewport has painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *watched)
        : QObject(watched)
    {
        watched->installEventFilter(this);
    }

    // Processes events as the event loop would until the next paint is
    // done; gives up after a second, so that a lost paint cannot hang the run.
    void waitForPaint()
    {
        painted = false;
        QElapsedTimer waited;
        waited.start();
        while (!painted && waited.elapsed() < 1000)
            QApplication::processEvents();
        if (!painted)
            std::fprintf(stderr, "no paint within a second\n");
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // Let the paint happen first, then note it.
        watched->removeEventFilter(this);
        QApplication::sendEvent(watched, event);
        watched->installEventFilter(this);
        painted = true;
        return true;
    }

private:
    bool painted = false;
};

// What a user waits for, through the real window with events processed:
// from the release of a rubber band over the whole plate, and from the
// click of the apply button, until the plate has repainted.
void BM_ReleaseToRepaint(benchmark::State &state)
{
    QWidget *viewport = window->plateView->view->viewport();
    PaintWatch watch(viewport);
    const QPoint start = window->plateView->view->mapFromScene(QPointF(45, 45));
    const QPoint end = window->plateView->view->mapFromScene(QPointF(50 * 12 + 50, 50 * 8 + 50));
    for (auto _ : state) {
        state.PauseTiming();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QApplication::processEvents();
        state.ResumeTiming();
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
        watch.waitForPaint();
    }
}

void BM_ClickToRepaint(benchmark::State &state)
{
    selectWholePlate();
    PaintWatch watch(window->plateView->view->viewport());
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setForm(settings[++k % 2]);
        state.ResumeTiming();
        QTest::mouseClick(window->dilutionDefiner->ui->applyButton, Qt::LeftButton);
        watch.waitForPaint();
    }
}

// Files of many records, the last one for each well winning.
QString manyRecords(int count)
{
    const QString fileName = files->filePath(QStringLiteral("records%1.xml").arg(count));
    if (QFile::exists(fileName))
        return fileName;
    QFile plate(savedPlate(0));
    plate.open(QFile::ReadOnly);
    const QList<QByteArray> lines = plate.readAll().split('\n');
    QByteArray body;
    for (int k = 0; k < count; ++k)
        body += lines.at(2 + k % wellCount) + '\n';
    QFile file(fileName);
    file.open(QFile::WriteOnly);
    file.write("<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n" + body + "</TessaroDoc>\n");
    return fileName;
}

void BM_LoadMany(benchmark::State &state)
{
    const QString fileName = manyRecords(int(state.range(0)));
    for (auto _ : state)
        QMetaObject::invokeMethod(window, "loadFile", Q_ARG(QString, fileName));
}

void BM_LoadManyFloor(benchmark::State &state)
{
    const QString fileName = manyRecords(int(state.range(0)));
    QStandardItemModel bare(wellCount, PlateColumn::Count);
    const QStringList keys = experimentKeys(window->model->columnKeys);
    for (auto _ : state)
        loadIntoBareTable(fileName, &bare, keys);
}

// A plate of eight series, one per row, and an apply to its first row: the
// user's usual step once a plate is full.
void selectPlateRow(int plateRow)
{
    for (int w = 0; w < wellCount; ++w)
        window->plateView->wells.at(w)->setSelected(w / plateColumns == plateRow);
    window->plateView->getSearchString();
}

void BM_ApplyRow(benchmark::State &state)
{
    for (int plateRow = 0; plateRow < plateRows; ++plateRow) {
        Setting rowSetting = settings[0];
        rowSetting.name = QStringLiteral("Row %1").arg(QChar('A' + plateRow));
        selectPlateRow(plateRow);
        setForm(rowSetting);
        window->dilutionDefiner->ui->applyButton->click();
    }
    selectPlateRow(0);
    applyInTurn(state);
}

void BM_ApplyRowFloor(benchmark::State &state)
{
    writeInTurn(state, plateColumns);
}

BENCHMARK(BM_Apply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Calculate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculateFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recolour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecolourFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Select)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReleaseToRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickToRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMany)->Arg(1000)->Arg(10000)->Arg(178000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadManyFloor)->Arg(1000)->Arg(10000)->Arg(178000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyRowFloor)->Unit(benchmark::kMicrosecond);

// Collects the medians and prints each action beside its floor.
class TableReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.aggregate_name == "median") {
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty())
                    name += "/" + run.run_name.args;
                medians[name] = run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override
    {
        const char *actions[][3] = {{"Apply", "apply of the form", "2"},
                                    {"Load", "load of a full-plate file", "2"},
                                    {"Save", "save of a full plate", "2"},
                                    {"Calculate", "pipetting calculation and text", "2"},
                                    {"Recolour", "updateColors and one repaint", "-"},
                                    {"Select", "a new selection, its filter and table", "2"},
                                    {"UndoRedo", "undo or redo of a full-plate apply", "2"},
                                    {"LoadMany/1000", "load of 1,000 records", "2"},
                                    {"LoadMany/10000", "load of 10,000 records", "2"},
                                    {"LoadMany/178000", "load of 178,000 records (50 MB)", "2"},
                                    {"ApplyRow", "apply to one row of a plate of eight series", "2"}};
        std::printf("| action (96 wells) | median | floor | ratio | goal |\n|---|---|---|---|---|\n");
        for (const auto &action : actions) {
            std::string name = action[0];
            std::string floorName = name;
            const auto slash = name.find('/');
            if (slash != std::string::npos)
                floorName = name.substr(0, slash) + "Floor" + name.substr(slash);
            else
                floorName += "Floor";
            const double time = medians["BM_" + name];
            const double floor = medians["BM_" + floorName];
            std::printf("| %s | %.0f us | %.0f us | %.2f | %s |\n", action[1], time, floor, time / floor,
                        action[2][0] == '-' ? "-" : "at most 2");
        }
        std::printf("| release of a full-plate rubber band to repaint | %.1f ms | - | - | under 16 ms |\n",
                    medians["BM_ReleaseToRepaint"] / 1000);
        std::printf("| click of Apply to repaint | %.1f ms | - | - | under 16 ms |\n",
                    medians["BM_ClickToRepaint"] / 1000);
    }

private:
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    prepare();

    std::vector<char *> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=7";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(aggregates.data());
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete window;
    delete files;
    return 0;
}
