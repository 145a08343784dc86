// Every user action on a full plate of 96 selected wells, through the real
// classes, each beside its floor: the least work that gives the same result.
// Prints one table of medians and ratios.

#include "app/experimentfile.h"
#include "app/mainwindow.h"
#include "dilution/calculator.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "dilution/dilutionplan.h"
#include "model/converter.h"
#include "model/model.h"
#include "model/modqsortproxymodel.h"
#include "model/wellnames.h"
#include "plate/paintedrect.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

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
        QFile file(savedPlate(k));
        file.open(QFile::WriteOnly | QFile::Text);
        file.write(experimentDocument(plateTable(), experimentKeys(window->model->columnKeys)).toString(1).toUtf8());
    }
}

void BM_Apply(benchmark::State &state)
{
    selectWholePlate();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setForm(settings[++k % 2]);
        state.ResumeTiming();
        window->dilutionDefiner->ui->applyButton->click();
    }
}

void BM_ApplyFloor(benchmark::State &state)
{
    QStandardItemModel bare(wellCount, PlateColumn::Count);
    int k = 0;
    for (auto _ : state) {
        const Setting &s = settings[++k % 2];
        for (int row = 0; row < wellCount; ++row) {
            bare.setData(bare.index(row, 1), s.name);
            bare.setData(bare.index(row, 2), s.name);
            bare.setData(bare.index(row, 3), s.name);
            bare.setData(bare.index(row, 11), s.stockUnit);
            bare.setData(bare.index(row, 8), s.volume);
            bare.setData(bare.index(row, 9), s.volumeUnit);
            bare.setData(bare.index(row, 10), s.stock);
            bare.setData(bare.index(row, 5), s.seriesUnit);
        }
    }
}

void BM_Load(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state)
        QMetaObject::invokeMethod(window, "loadFile", Q_ARG(QString, savedPlate(++k % 2)));
}

void BM_LoadFloor(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state) {
        QFile file(savedPlate(++k % 2));
        file.open(QFile::ReadOnly | QFile::Text);
        QDomDocument document;
        document.setContent(&file);
        int length = 0;
        for (QDomElement well = document.documentElement().firstChildElement(); !well.isNull();
             well = well.nextSiblingElement()) {
            const QDomNamedNodeMap attributes = well.attributes();
            for (int a = 0; a < attributes.count(); ++a)
                length += attributes.item(a).nodeValue().size();
        }
        benchmark::DoNotOptimize(length);
    }
}

void BM_Save(benchmark::State &state)
{
    for (auto _ : state) {
        const QString xml = experimentDocument(plateTable(), experimentKeys(window->model->columnKeys)).toString(1);
        benchmark::DoNotOptimize(xml.size());
    }
}

void BM_SaveFloor(benchmark::State &state)
{
    const QDomDocument prebuilt = experimentDocument(plateTable(), experimentKeys(window->model->columnKeys));
    for (auto _ : state) {
        const QString xml = prebuilt.toString(1);
        benchmark::DoNotOptimize(xml.size());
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
    Calculator *calculator = window->selectionWidget->calculator;
    QStringList names;
    for (int row = 0; row < wellCount; ++row)
        names.append(wellNames().at(wellCount - 1 - row));
    const DilutionInputs inputs{names, calculator->concentrations, calculator->wellVolumes,
                                calculator->stockConcentration, "ng/ul", "ng/ul", "ul"};
    for (auto _ : state) {
        const QString text = procedureText(inputs, planDilution(inputs));
        benchmark::DoNotOptimize(text.size());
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

void BM_Select(benchmark::State &state)
{
    for (PaintedRect *well : qAsConst(window->plateView->wells))
        well->setSelected(true);
    for (auto _ : state)
        window->plateView->getSearchString();
}

void BM_SelectFloor(benchmark::State &state)
{
    QStandardItemModel bare(wellCount, 1);
    const QStringList names = wellNames();
    for (int row = 0; row < wellCount; ++row)
        bare.setData(bare.index(row, 0), names.at(row));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&bare);
    const QString search = names.join(QLatin1Char('|'));
    for (auto _ : state)
        proxy.setFilterRegExp(search);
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

// Collects the medians and prints each action beside its floor.
class TableReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        const char *actions[][2] = {{"Apply", "apply of the form"},
                                    {"Load", "load of a full-plate file"},
                                    {"Save", "save of a full plate"},
                                    {"Calculate", "pipetting calculation and text"},
                                    {"Recolour", "updateColors and one repaint"},
                                    {"Select", "search string and table filter"}};
        std::printf("| action (96 wells) | median | floor | ratio |\n|---|---|---|---|\n");
        for (const auto &action : actions) {
            const double time = medians["BM_" + std::string(action[0])];
            const double floor = medians["BM_" + std::string(action[0]) + "Floor"];
            std::printf("| %s | %.0f us | %.0f us | %.2f |\n", action[1], time, floor, time / floor);
        }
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
