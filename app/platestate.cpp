#include "app/platestate.h"

#include "app/platechecker.h"
#include "app/runaside.h"

#include "core/plate/model.h"
#include "core/plate/modqsortproxymodel.h"
#include "core/plate/plateformat.h"

#include <QEventLoop>

#include <algorithm>

namespace {

// Which cells of each well are marked: a bit for each column with a note.
QVector<quint32> cellMarks(const PlateNotes &notes, int wells)
{
    QVector<quint32> marks(wells, 0);
    const QList<Finding> &found = notes.findings();
    for (int k = 0; k < found.size(); ++k) {
        const int well = notes.wellOf(k);
        if (well >= 0 && well < wells)
            marks[well] |= quint32(1) << std::clamp(found.at(k).column, 0, 31);
    }
    return marks;
}

// The wells whose cells are marked otherwise in the one than in the other:
// a pass over the findings of each, and no text compared.
QVector<int> wellsMarkedOtherwise(const PlateNotes &before, const PlateNotes &after, int wells)
{
    const QVector<quint32> was = cellMarks(before, wells);
    const QVector<quint32> is = cellMarks(after, wells);
    QVector<int> moved;
    for (int well = 0; well < wells; ++well) {
        if (was.at(well) != is.at(well))
            moved.append(well);
    }
    return moved;
}

} // namespace

PlateState::PlateState(Model *model, ModQSortProxyModel *shownTable, QObject *parent)
    : QObject(parent), plateModel(model), shown(shownTable), plateChecker(new PlateChecker(this))
{
    connect(plateChecker, &PlateChecker::checked, this, &PlateState::checkArrived);
    // Any change of the plate table, a batch's single announcement included,
    // makes the rows read again when next asked for.
    QAbstractItemModel *plate = table();
    auto stale = [this] {
        rowsStale = true;
        notesCurrent = false;
        ++plateVersion;
    };
    connect(plate, &QAbstractItemModel::dataChanged, this, stale);
    connect(plate, &QAbstractItemModel::modelReset, this, stale);
    connect(plate, &QAbstractItemModel::rowsInserted, this, stale);
    connect(plate, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(plate, &QAbstractItemModel::columnsInserted, this, stale);
    connect(plate, &QAbstractItemModel::columnsRemoved, this, stale);
}

QAbstractItemModel *PlateState::table() const
{
    return shown->sourceModel();
}

PlateFormat PlateState::format() const
{
    return plateFormatOf(table());
}

const QList<SeriesRow> &PlateState::rows() const
{
    if (rowsStale) {
        plateRows = seriesRows(table());
        plateSeriesFound = findSeries(plateRows);
        rowsStale = false;
    }
    return plateRows;
}

const QList<Series> &PlateState::series() const
{
    rows();
    return plateSeriesFound;
}

QList<SeriesRow> PlateState::shownRows() const
{
    const QList<SeriesRow> &plate = rows();
    if (shown->rowCount() == 0)
        return plate;
    // The plate table keeps its rows in plate order.
    QVector<int> shownRows;
    shownRows.reserve(shown->rowCount());
    for (int row = 0; row < shown->rowCount(); ++row)
        shownRows.append(shown->mapToSource(shown->index(row, PlateColumn::Well)).row());
    std::sort(shownRows.begin(), shownRows.end());
    QList<SeriesRow> ordered;
    ordered.reserve(shownRows.size());
    for (int row : qAsConst(shownRows))
        ordered.append(plate.at(row));
    return ordered;
}

PlatePlan PlateState::planShown(Findings findings)
{
    // The rows are read here; planned, checked and proven on a thread of
    // the pool, while the window keeps drawing.
    const QList<SeriesRow> rows = shownRows();
    PlatePlan planned;
    runAside([this, &rows, &planned, findings] {
        planned = planPlate(rows, benchLimits, findings == Findings::Wanted ? &checks : nullptr);
    });
    return planned;
}

void PlateState::setLimits(const PipettingLimits &limits)
{
    if (!(limits == benchLimits)) {
        notesCurrent = false;
        ++plateVersion;
    }
    benchLimits = limits;
}

void PlateState::runChecks()
{
    if (notesCurrent)
        return;
    requestedLimits = benchLimits;
    requestedVersion = plateVersion;
    notesCurrent = true;
    plateChecker->check(series(), benchLimits, format());
    setChecking(true);
}

void PlateState::waitForChecks()
{
    runChecks();
    if (!checking)
        return;
    emit waitingForChecks();
    const WindowWait waiting;
    QEventLoop loop;
    const QMetaObject::Connection arrived = connect(this, &PlateState::checkingChanged, &loop, [&loop](bool now) {
        if (!now)
            loop.quit();
    });
    // Input waits in the queue: no action starts while another waits.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(arrived);
}

void PlateState::checkArrived(quint64 request, const PlateNotes &notes, quint64 sameAs)
{
    // A newer check is on its way.
    if (request != plateChecker->newest())
        return;
    // The plate changed since without asking again: what it is now is checked.
    if (requestedVersion != plateVersion) {
        runChecks();
        return;
    }
    // Shown as checked: what the findings' views read now is the plate's own.
    checking = false;
    showNotes(request, notes, sameAs);
    emit checkingChanged(false);
}

void PlateState::setChecking(bool now)
{
    if (checking == now)
        return;
    checking = now;
    emit checkingChanged(checking);
}

void PlateState::showNotes(quint64 request, const PlateNotes &notes, quint64 sameAs)
{
    // The checker's thread compared the findings with those it found before:
    // when those are the ones shown and stand, they stay, and every view of
    // them sees at a glance that they are its own.
    const bool stand = sameAs != 0 && sameAs == shownRequest;
    shownRequest = request;
    if (!stand) {
        const PlateNotes before = plateNotes;
        plateNotes = notes;
        // The table repaints the cells whose marks moved, if any.
        shown->setCellNotes(&plateNotes, wellsMarkedOtherwise(before, plateNotes, format().wellCount()));
    }
    emit notesChanged(plateNotes);
}
