#pragma once

#include "core/file/experimentfile.h"
#include "core/plan/pipettinglimits.h"
#include "core/plan/platechecks.h"
#include "core/plan/platenotes.h"
#include "core/plan/plateplan.h"
#include "core/plan/series.h"

#include <QObject>

class Model;
class ModQSortProxyModel;
class PlateFormat;
class QAbstractItemModel;

// The plate as it stands: its table, the rows and series read from it once
// after each change, the limits of the bench it is planned for, and its
// findings under them. Every view of the window reads the plate here.
class PlateState : public QObject
{
    Q_OBJECT

public:
    // the plate table of the model, seen through the selection table's proxy
    PlateState(Model *model, ModQSortProxyModel *shown, QObject *parent);

    Model *model() const { return plateModel; }
    QAbstractItemModel *table() const;
    ModQSortProxyModel *shownTable() const { return shown; }
    PlateFormat format() const;

    // every row of the plate and the series in them, read once after each
    // change of the plate table
    const QList<SeriesRow> &rows() const;
    const QList<Series> &series() const;
    // the rows the table shows (the whole plate when it shows none), in plate order
    QList<SeriesRow> shownRows() const;
    // the plan of the shown rows; checked, each series has its findings, and
    // one checked before at the same place keeps them
    enum class Findings { Wanted, Unwanted };
    PlatePlan planShown(Findings findings);

    // what the bench can do, as the plate's file gives it or the limits
    // dialog set it; setting it alone checks nothing
    const PipettingLimits &limits() const { return benchLimits; }
    void setLimits(const PipettingLimits &limits);

    // the design the plate was laid out from, as its file keeps it; empty
    // for a plate that was not designed
    const DesignAttributes &design() const { return plateDesign; }
    void setDesign(const DesignAttributes &design) { plateDesign = design; }

    // the findings of the plate under its limits, as last checked or shown
    const PlateNotes &notes() const { return plateNotes; }
    // checks every series and shows what cannot be pipetted; with nothing
    // changed since the last check, what it showed stands
    void runChecks();
    // shows these findings, as an undo step brings them back
    void showNotes(const PlateNotes &notes);

signals:
    // the plate's findings changed, or were shown again
    void notesChanged(const PlateNotes &notes);

private:
    Model *plateModel;
    ModQSortProxyModel *shown;
    PipettingLimits benchLimits;
    DesignAttributes plateDesign;
    PlateNotes plateNotes;
    PlateChecks checks;
    // the plate's rows as last read, and whether the table changed since
    mutable QList<SeriesRow> plateRows;
    mutable QList<Series> plateSeriesFound;
    mutable bool rowsStale = true;
    // whether the notes shown are the check of the plate and limits as they are
    bool notesCurrent = false;
};
