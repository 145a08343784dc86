// Every user action on a full plate of 96, 384 and 1536 selected wells,
// through the real window, each beside its floor: the least work that gives
// the same observable result (the same cells, shading, findings and undo
// step), measured in the same run and checked to agree. Waits are timed to
// the window's next flushed frame. Prints one table of medians and ratios.

#include "app/mainwindow.h"
#include "core/plate/converter.h"
#include "core/plan/dilutionplan.h"
#include "core/file/experimentfile.h"
#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plan/pipettingchecks.h"
#include "core/plate/platesnapshot.h"
#include "core/plate/platetable.h"
#include "core/plan/series.h"
#include "core/plan/seriesfill.h"
#include "core/plan/seriesplan.h"
#include "core/plate/shading.h"
#include "core/plate/wellnames.h"
#include "dilution/dilutiondefiner.h"
#include "dilution/dilutiondefinerui.h"
#include "plate/plateitem.h"
#include "plate/plateview.h"
#include "plate/selectionwidget.h"
#include "plate/viewevents.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QStringListModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <malloc.h>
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
const Setting settings[2] = {{"Series A", "ng/ul", "ul", "ng/ul", 10, 1000, 12.5, 100},
                             {"Series B", "ug/ml", "nl", "uM", 9000, 2000, 0.5, 80}};

void setForm(const Setting &s)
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
    ui->minValueSpin->setValue(s.minVal);
    ui->maxValueSpin->setValue(s.maxVal);
    ui->radioLog->setChecked(true);
}

PlateFormat formatOf(const benchmark::State &state)
{
    return PlateFormat::ofWellCount(int(state.range(0)));
}

PlateTable *plateTable()
{
    return static_cast<PlateTable *>(window->selectionWidget()->proxyModel()->sourceModel());
}

QString savedPlate(const PlateFormat &format, int k)
{
    return files->filePath(QStringLiteral("plate%1-%2.xml").arg(format.wellCount()).arg(k));
}

void selectWholePlate()
{
    window->plateView()->selectWells(window->plateView()->plate()->format().wellNames());
}

// The window holds a full plate of this size, every well selected, and two
// files of it saved, one for each setting.
void usePlate(const PlateFormat &format)
{
    // Each action starts with the history of a plate just opened, not with
    // the thousands of steps the actions before it left.
    window->undoStack()->clear();
    if (window->plateView()->plate()->format() == format && QFile::exists(savedPlate(format, 1)))
        return;
    PlateTable empty(format, PlateColumn::Count, nullptr);
    QString error;
    const QString emptyFile = files->filePath(QStringLiteral("empty%1.xml").arg(format.wellCount()));
    writeExperimentFile(emptyFile, experimentBytes(&empty, experimentKeys(window->model()->columnKeys()), window->limits()), &error);
    window->openFile(emptyFile);
    selectWholePlate();
    for (int k = 0; k < 2; ++k) {
        setForm(settings[k]);
        window->dilutionDefiner()->form()->applyButton->click();
        writeExperimentFile(savedPlate(format, k),
                            experimentBytes(plateTable(), experimentKeys(window->model()->columnKeys()), window->limits()),
                            &error);
    }
    QApplication::processEvents();
}

// What the floors keep besides the cells: the findings, the shading and
// the undo step of the cells that changed.
struct FloorResult
{
    QList<Finding> findings;
    QList<double> shading;
    QVector<CellChange> undoStep;
};

// Writes a cell of a bare table, noting its change for the undo step.
void writeCell(QAbstractItemModel *table, int row, int column, const QVariant &value, FloorResult *result)
{
    const QModelIndex index = table->index(row, column);
    const QVariant before = index.data();
    if (before == value)
        return;
    table->setData(index, value);
    result->undoStep.append({row, column, before});
}

// The cells an apply of this setting leaves in a row, volumes included.
void writeRowAsApplied(QAbstractItemModel *table, int row, const Setting &s, double concentration,
                       FloorResult *result)
{
    // The form's molar mass as it starts, which the settings leave alone.
    const double stockVolume = concentration / Converter::convert(s.stock, s.stockUnit, s.seriesUnit, 1000) * s.volume;
    const QList<QPair<int, QVariant>> cells = {
        {PlateColumn::DilutionName, s.name}, {PlateColumn::Sample, s.name},
        {PlateColumn::Buffer, s.name}, {PlateColumn::StockConcUnits, s.stockUnit},
        {PlateColumn::WellVolume, s.volume}, {PlateColumn::VolumeUnits, s.volumeUnit},
        {PlateColumn::StockConc, s.stock}, {PlateColumn::ConcUnits, s.seriesUnit},
        {PlateColumn::Concentration, concentration}, {PlateColumn::StockVolume, stockVolume},
        {PlateColumn::BufferVolume, s.volume - stockVolume}};
    for (const auto &cell : cells)
        writeCell(table, row, cell.first, cell.second, result);
}

// The findings of a plate's series as a list shows them.
void checkAndList(const QList<Series> &found, const PipettingLimits &limits, FloorResult *result,
                  QStringListModel *list)
{
    result->findings = checkPlans(planSeries(found, limits), limits);
    QStringList texts;
    for (const Finding &finding : qAsConst(result->findings))
        texts.append(finding.text());
    list->setStringList(texts);
}

// The findings of a bare table as a list shows them, and its shading.
void checkAndShade(const QAbstractItemModel *table, const PipettingLimits &limits, FloorResult *result,
                   QStringListModel *list)
{
    const QList<SeriesRow> rows = seriesRows(table);
    const QList<Series> found = findSeries(rows);
    checkAndList(found, limits, result, list);
    result->shading = fillLevels(rows, found);
}

// A bare table of the plate's size, its wells named: one array of cells
// read and written by the display role, the least a table can be.
class BareTable : public QAbstractTableModel
{
public:
    explicit BareTable(const PlateFormat &format)
        : cells(format.wellCount() * PlateColumn::Count)
    {
        const QStringList names = format.wellNames();
        for (int row = 0; row < names.size(); ++row)
            cells[row * PlateColumn::Count] = names.at(row);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : cells.size() / PlateColumn::Count;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : PlateColumn::Count;
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return cells.at(index.row() * PlateColumn::Count + index.column());
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return false;
        cells[index.row() * PlateColumn::Count + index.column()] = value;
        return true;
    }

private:
    QVector<QVariant> cells;
};

// Whether a floor's findings are the window's: the same texts in the same order.
void compareFindings(benchmark::State &state, const QList<Finding> &floor)
{
    QStringList shown, found;
    for (const Finding &finding : window->notes().findings())
        shown.append(finding.text());
    for (const Finding &finding : floor)
        found.append(finding.text());
    if (shown != found)
        state.SkipWithError("the floor's findings differ from the window's");
}

void BM_Apply(benchmark::State &state)
{
    usePlate(formatOf(state));
    selectWholePlate();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setForm(settings[++k % 2]);
        state.ResumeTiming();
        window->dilutionDefiner()->form()->applyButton->click();
    }
}

void BM_ApplyFloor(benchmark::State &state)
{
    const PlateFormat format = formatOf(state);
    usePlate(format);
    BareTable bare(format);
    QStringListModel list;
    Converter converter;
    FloorResult result;
    int k = 0;
    for (auto _ : state) {
        const Setting &s = settings[++k % 2];
        result.undoStep.clear();
        const QList<double> series = seriesValues(exponentialMode, s.minVal, s.maxVal, format.wellCount());
        for (int row = 0; row < format.wellCount(); ++row)
            writeRowAsApplied(&bare, row, s, series.at(row), &result);
        checkAndShade(&bare, window->limits(), &result, &list);
    }
    // The window, after its last apply of the same setting, found the same.
    setForm(settings[k % 2]);
    window->dilutionDefiner()->form()->applyButton->click();
    compareFindings(state, result.findings);
}

void BM_Load(benchmark::State &state)
{
    const PlateFormat format = formatOf(state);
    usePlate(format);
    int k = 0;
    for (auto _ : state)
        window->openFile(savedPlate(format, ++k % 2));
}

// One pass over the file's bytes, each well's last record into its cells.
void loadIntoBareTable(const QString &fileName, QAbstractItemModel *bare, const PlateFormat &format,
                       const QStringList &keys, FloorResult *result)
{
    QFile file(fileName);
    file.open(QFile::ReadOnly);
    QXmlStreamReader reader(file.readAll());
    QHash<int, QXmlStreamAttributes> lastRecord;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Well"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const int row = format.wellIndex(attributes.value(keys.at(0)).toString());
        if (row >= 0)
            lastRecord.insert(row, attributes);
    }
    for (auto record = lastRecord.cbegin(); record != lastRecord.cend(); ++record) {
        for (int column = 1; column < PlateColumn::Count; ++column)
            writeCell(bare, record.key(), column, record.value().value(keys.at(column)).toString(), result);
    }
}

void BM_LoadFloor(benchmark::State &state)
{
    const PlateFormat format = formatOf(state);
    usePlate(format);
    BareTable bare(format);
    QStringListModel list;
    FloorResult result;
    const QStringList keys = experimentKeys(window->model()->columnKeys());
    int k = 0;
    for (auto _ : state) {
        result.undoStep.clear();
        loadIntoBareTable(savedPlate(format, ++k % 2), &bare, format, keys, &result);
        checkAndShade(&bare, window->limits(), &result, &list);
    }
    window->openFile(savedPlate(format, k % 2));
    compareFindings(state, result.findings);
}

void BM_Save(benchmark::State &state)
{
    usePlate(formatOf(state));
    const QString target = files->filePath(QStringLiteral("saved.xml"));
    for (auto _ : state) {
        QString error;
        writeExperimentFile(target, experimentBytes(plateTable(), experimentKeys(window->model()->columnKeys()), window->limits()),
                            &error);
    }
}

void BM_SaveFloor(benchmark::State &state)
{
    const PlateFormat format = formatOf(state);
    usePlate(format);
    const QString target = files->filePath(QStringLiteral("floor.xml"));
    const QStringList keys = experimentKeys(window->model()->columnKeys());
    for (auto _ : state) {
        QSaveFile file(target);
        file.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(1);
        writer.writeDTD(QStringLiteral("<!DOCTYPE TessaroDoc>"));
        writer.writeStartElement(QStringLiteral("TessaroDoc"));
        if (format != PlateFormat()) {
            writer.writeAttribute(QStringLiteral("Rows"), QString::number(format.rows()));
            writer.writeAttribute(QStringLiteral("Columns"), QString::number(format.columns()));
        }
        for (int row = 0; row < format.wellCount(); ++row) {
            writer.writeEmptyElement(QStringLiteral("Well"));
            for (int column = 0; column < PlateColumn::Count; ++column)
                writer.writeAttribute(keys.at(column), cellText(plateTable()->index(row, column).data()));
            writer.writeAttribute(molarMassKey, cellText(plateTable()->index(row, 0).data(molarMassRole)));
        }
        writer.writeEndDocument();
        file.commit();
    }
}

// Two benches in turn, so that no check can be answered from the last one.
PipettingLimits benchLimits(int k)
{
    PipettingLimits limits = PipettingLimits::defaults(window->plateView()->plate()->format());
    limits.minimumVolume = k % 2 ? 0.5 : 0.6;
    return limits;
}

void BM_Check(benchmark::State &state)
{
    usePlate(formatOf(state));
    int k = 0;
    for (auto _ : state) {
        window->setLimits(benchLimits(++k));
        window->runChecks();
    }
}

void BM_CheckFloor(benchmark::State &state)
{
    usePlate(formatOf(state));
    QStringListModel list;
    FloorResult result;
    // The plate has not changed: only the limits the series are checked
    // against have, so the series are read once.
    const QList<Series> found = findSeries(seriesRows(plateTable()));
    int k = 0;
    for (auto _ : state)
        checkAndList(found, benchLimits(++k), &result, &list);
    window->setLimits(benchLimits(k));
    window->runChecks();
    compareFindings(state, result.findings);
}

void BM_Calculate(benchmark::State &state)
{
    usePlate(formatOf(state));
    selectWholePlate();
    for (auto _ : state)
        QMetaObject::invokeMethod(window->selectionWidget(), "calculatePipetingProcedure");
}

void BM_CalculateFloor(benchmark::State &state)
{
    usePlate(formatOf(state));
    selectWholePlate();
    // Shown at the size of the window's procedure, as the window lays out
    // the text it shows.
    QPlainTextEdit bareText;
    bareText.resize(window->textEdit()->size());
    bareText.show();
    for (auto _ : state) {
        const Series series = findSeries(seriesRows(window->selectionWidget()->proxyModel())).value(0);
        bareText.setPlainText(procedureText(series.inputs, planDilution(series.inputs, series.molarMass, window->limits())));
    }
}

// Undo and redo of a full-plate apply, alternately.
void BM_UndoRedo(benchmark::State &state)
{
    usePlate(formatOf(state));
    selectWholePlate();
    setForm(settings[0]);
    window->dilutionDefiner()->form()->applyButton->click();
    setForm(settings[1]);
    window->dilutionDefiner()->form()->applyButton->click();
    int k = 0;
    for (auto _ : state) {
        if (++k % 2)
            window->undoStack()->undo();
        else
            window->undoStack()->redo();
    }
}

// Writes the step's cells back and finds and shades as after any change.
void BM_UndoRedoFloor(benchmark::State &state)
{
    const PlateFormat format = formatOf(state);
    usePlate(format);
    BareTable bare(format);
    QStringListModel list;
    Converter converter;
    FloorResult step;
    for (const Setting &s : settings) {
        step.undoStep.clear();
        const QList<double> series = seriesValues(exponentialMode, s.minVal, s.maxVal, format.wellCount());
        for (int row = 0; row < format.wellCount(); ++row)
            writeRowAsApplied(&bare, row, s, series.at(row), &step);
    }
    FloorResult result;
    for (auto _ : state) {
        for (CellChange &change : step.undoStep) {
            const QModelIndex cell = bare.index(change.row, change.column);
            QVariant replaced = cell.data();
            bare.setData(cell, change.otherValue);
            change.otherValue = std::move(replaced);
        }
        checkAndShade(&bare, window->limits(), &result, &list);
    }
}

// Notes when the window has painted and flushed its next frame: the
// toolkit paints every changed widget of a window and flushes them in the
// handling of the window's update request.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *watched)
        : QObject(watched)
    {
        watched->installEventFilter(this);
    }

    // Processes events as the event loop would until the next frame is
    // out; gives up after a second, so that a lost frame cannot hang the run.
    void waitForFrame()
    {
        flushed = false;
        QElapsedTimer waited;
        waited.start();
        while (!flushed && waited.elapsed() < 1000)
            QApplication::processEvents();
        if (!flushed)
            std::fprintf(stderr, "no frame within a second\n");
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        // Let the paint and the flush happen first, then note them.
        watched->removeEventFilter(this);
        QApplication::sendEvent(watched, event);
        watched->installEventFilter(this);
        flushed = true;
        return true;
    }

private:
    bool flushed = false;
};

// A plate with few findings (setting A) or one finding in nearly every well
// (setting A with a minimum volume no well reaches).
void useFindings(bool many)
{
    PipettingLimits limits = PipettingLimits::defaults(window->plateView()->plate()->format());
    limits.minimumVolume = many ? 1000 : 0.5;
    window->setLimits(limits);
    window->runChecks();
}

// What a user waits for, through the real window with events processed:
// from the release of a rubber band over the whole plate until the frame.
void BM_ReleaseToFrame(benchmark::State &state)
{
    usePlate(formatOf(state));
    useFindings(state.range(1));
    QWidget *viewport = window->plateView()->view()->viewport();
    FrameWatch watch(window);
    const QRectF whole = window->plateView()->plate()->boundingRect();
    const QPoint start = window->plateView()->view()->mapFromScene(QPointF(30, 30));
    const QPoint end = window->plateView()->view()->mapFromScene(whole.bottomRight() - QPointF(2, 2));
    for (auto _ : state) {
        state.PauseTiming();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QApplication::processEvents();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        watch.waitForFrame();
        state.ResumeTiming();
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
        watch.waitForFrame();
    }
    useFindings(false);
}

// One move of a rubber band over the plate, alternately over all of it and
// over its first half, until the frame.
void BM_BandMoveToFrame(benchmark::State &state)
{
    usePlate(formatOf(state));
    useFindings(state.range(1));
    QWidget *viewport = window->plateView()->view()->viewport();
    FrameWatch watch(window);
    const QRectF whole = window->plateView()->plate()->boundingRect();
    const QPoint start = window->plateView()->view()->mapFromScene(QPointF(30, 30));
    const QPoint ends[2] = {window->plateView()->view()->mapFromScene(whole.bottomRight() - QPointF(2, 2)),
                            window->plateView()->view()->mapFromScene(whole.center())};
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    int k = 0;
    for (auto _ : state) {
        const QPoint end = ends[++k % 2];
        QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        watch.waitForFrame();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, ends[k % 2]);
    useFindings(false);
}

void BM_ClickToFrame(benchmark::State &state)
{
    usePlate(formatOf(state));
    useFindings(state.range(1));
    selectWholePlate();
    FrameWatch watch(window);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setForm(settings[++k % 2]);
        watch.waitForFrame();
        state.ResumeTiming();
        QTest::mouseClick(window->dilutionDefiner()->form()->applyButton, Qt::LeftButton);
        watch.waitForFrame();
    }
    useFindings(false);
}

// A plate of a series per row, and an apply to its first row: the user's
// usual step once a plate is full.
void selectPlateRow(int plateRow)
{
    const PlateFormat format = window->plateView()->plate()->format();
    QStringList names;
    for (int column = 0; column < format.columns(); ++column)
        names.append(wellName(plateRow, column));
    window->plateView()->selectWells(names);
}

// the first setting, named for its row so that each row is a series
Setting seriesOfRow(int plateRow)
{
    Setting rowSetting = settings[0];
    rowSetting.name = QStringLiteral("Row %1").arg(rowLetters(plateRow));
    return rowSetting;
}

void BM_ApplyRow(benchmark::State &state)
{
    const PlateFormat format = formatOf(state);
    usePlate(format);
    for (int plateRow = 0; plateRow < format.rows(); ++plateRow) {
        const Setting rowSetting = seriesOfRow(plateRow);
        selectPlateRow(plateRow);
        setForm(rowSetting);
        window->dilutionDefiner()->form()->applyButton->click();
    }
    selectPlateRow(0);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setForm(settings[++k % 2]);
        state.ResumeTiming();
        window->dilutionDefiner()->form()->applyButton->click();
    }
    // The next size starts from its own full plate.
    window->openFile(savedPlate(format, 0));
}

void BM_ApplyRowFloor(benchmark::State &state)
{
    const PlateFormat format = formatOf(state);
    usePlate(format);
    BareTable bare(format);
    QStringListModel list;
    Converter converter;
    FloorResult result;
    for (int plateRow = 0; plateRow < format.rows(); ++plateRow) {
        const Setting rowSetting = seriesOfRow(plateRow);
        const QList<double> series = seriesValues(exponentialMode, rowSetting.minVal, rowSetting.maxVal,
                                                  format.columns());
        for (int column = 0; column < format.columns(); ++column)
            writeRowAsApplied(&bare, plateRow * format.columns() + column, rowSetting, series.at(column), &result);
    }
    int k = 0;
    for (auto _ : state) {
        const Setting &s = settings[++k % 2];
        result.undoStep.clear();
        const QList<double> series = seriesValues(exponentialMode, s.minVal, s.maxVal, format.columns());
        for (int column = 0; column < format.columns(); ++column)
            writeRowAsApplied(&bare, column, s, series.at(column), &result);
        checkAndShade(&bare, window->limits(), &result, &list);
    }
}

// Files of many 96-well records, the last one for each well winning.
QString manyRecords(int count)
{
    const QString fileName = files->filePath(QStringLiteral("records%1.xml").arg(count));
    if (QFile::exists(fileName))
        return fileName;
    QFile plate(savedPlate(PlateFormat(), 0));
    plate.open(QFile::ReadOnly);
    const QList<QByteArray> lines = plate.readAll().split('\n');
    QByteArray body;
    for (int k = 0; k < count; ++k)
        body += lines.at(2 + k % 96) + '\n';
    QFile file(fileName);
    file.open(QFile::WriteOnly);
    file.write("<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n" + body + "</TessaroDoc>\n");
    return fileName;
}

void BM_LoadMany(benchmark::State &state)
{
    usePlate(PlateFormat());
    const QString fileName = manyRecords(int(state.range(0)));
    for (auto _ : state)
        window->openFile(fileName);
}

void BM_LoadManyFloor(benchmark::State &state)
{
    usePlate(PlateFormat());
    const QString fileName = manyRecords(int(state.range(0)));
    BareTable bare{PlateFormat()};
    QStringListModel list;
    FloorResult result;
    const QStringList keys = experimentKeys(window->model()->columnKeys());
    for (auto _ : state) {
        result.undoStep.clear();
        loadIntoBareTable(fileName, &bare, PlateFormat(), keys, &result);
        checkAndShade(&bare, window->limits(), &result, &list);
    }
}

// A file of one record after a 16 MB comment: the reader gets the whole
// file at once, so the comment is parsed once and not again with every piece.
QByteArray commentedFile()
{
    return "<!DOCTYPE TessaroDoc>\n<TessaroDoc>\n<!--" + QByteArray(16 * 1024 * 1024, 'c')
            + "-->\n<Well Well=\"A1\" Sample=\"s\"/>\n</TessaroDoc>\n";
}

void BM_ReadComment(benchmark::State &state)
{
    const QByteArray bytes = commentedFile();
    const QStringList keys = experimentKeys(window->model()->columnKeys());
    for (auto _ : state) {
        ExperimentContent content;
        QString error;
        if (!readExperiment(bytes, keys, &content, &error))
            state.SkipWithError(qPrintable(error));
    }
}

// One pass of the XML reader over the same bytes.
void BM_ReadCommentFloor(benchmark::State &state)
{
    const QByteArray bytes = commentedFile();
    for (auto _ : state) {
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            state.SkipWithError(qPrintable(reader.errorString()));
    }
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    for (int wells : {96, 384, 1536})
        benchmark->Arg(wells);
}

void sizesAndFindings(benchmark::internal::Benchmark *benchmark)
{
    for (int wells : {96, 384, 1536}) {
        for (int many : {0, 1})
            benchmark->Args({wells, many});
    }
}

BENCHMARK(BM_Apply)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyFloor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFloor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFloor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Check)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckFloor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Calculate)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculateFloor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedo)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoFloor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyRow)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyRowFloor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReleaseToFrame)->Apply(sizesAndFindings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandMoveToFrame)->Apply(sizesAndFindings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickToFrame)->Apply(sizesAndFindings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMany)->Arg(1000)->Arg(10000)->Arg(178000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadManyFloor)->Arg(1000)->Arg(10000)->Arg(178000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadComment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadCommentFloor)->Unit(benchmark::kMicrosecond);

// The heap the undo history holds for each full-plate apply, every apply
// changing every cell it writes: what clearing the history gives back.
double undoStepBytes(const PlateFormat &format)
{
    constexpr int steps = 20;
    usePlate(format);
    selectWholePlate();
    for (int k = 0; k < steps; ++k) {
        setForm(settings[k % 2]);
        window->dilutionDefiner()->form()->applyButton->click();
    }
    QApplication::processEvents();
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    const double held = heap();
    window->undoStack()->clear();
    return (held - heap()) / steps;
}

// Collects the medians and prints each action beside its floor.
class TableReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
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
        const char *actions[][2] = {{"Apply", "apply of the form to every well"},
                                    {"Load", "load of a full-plate file"},
                                    {"Save", "save of a full plate"},
                                    {"Check", "whole-plate check"},
                                    {"Calculate", "pipetting calculation and text"},
                                    {"UndoRedo", "undo or redo of a full-plate apply"},
                                    {"ApplyRow", "apply to one row of a plate of a series per row"}};
        std::printf("| action | wells | median | floor | ratio | goal |\n|---|---|---|---|---|---|\n");
        for (const auto &action : actions) {
            for (const char *wells : {"96", "384", "1536"}) {
                const std::string name = std::string("BM_") + action[0];
                const double time = medians[name + "/" + wells];
                const double floor = medians[name + "Floor/" + wells];
                std::printf("| %s | %s | %.0f us | %.0f us | %.2f | at most 2 |\n", action[1], wells, time, floor,
                            time / floor);
            }
        }
        for (const char *count : {"1000", "10000", "178000"}) {
            const double time = medians[std::string("BM_LoadMany/") + count];
            const double floor = medians[std::string("BM_LoadManyFloor/") + count];
            std::printf("| load of %s records | 96 | %.0f us | %.0f us | %.2f | at most 2 |\n", count, time, floor,
                        time / floor);
        }
        const double comment = medians["BM_ReadComment"];
        const double commentFloor = medians["BM_ReadCommentFloor"];
        std::printf("| read of a file holding a 16 MB comment | - | %.0f us | %.0f us | %.2f | at most 3 |\n", comment,
                    commentFloor, comment / commentFloor);
        const char *waits[][2] = {{"ReleaseToFrame", "release of a whole-plate rubber band to the frame"},
                                  {"BandMoveToFrame", "one rubber-band move to the frame"},
                                  {"ClickToFrame", "click of Apply over every well to the frame"}};
        for (const auto &wait : waits) {
            for (const char *wells : {"96", "384", "1536"}) {
                for (const char *many : {"0", "1"}) {
                    const double time = medians[std::string("BM_") + wait[0] + "/" + wells + "/" + many];
                    std::printf("| %s, %s findings | %s | %.1f ms | - | - | under 16 ms |\n", wait[1],
                                many[0] == '1' ? "many" : "few", wells, time / 1000);
                }
            }
        }
    }

private:
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    window = new MainWindow;
    window->resize(1600, 1000);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    files = new QTemporaryDir;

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
    std::printf("\nUndo history per full-plate apply step:");
    for (int wells : {96, 384, 1536})
        std::printf(" %.0f bytes at %d wells;", undoStepBytes(PlateFormat::ofWellCount(wells)), wells);
    std::printf("\n");
    delete window;
    delete files;
    return 0;
}
