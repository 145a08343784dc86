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
class PlateChecker;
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
    // the plan of the shown rows, made on a thread of the pool while the
    // window draws; checked, each series has its findings, and one checked
    // before at the same place keeps them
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

    // the findings of the plate as last checked and shown; while a check
    // runs, those of the plate before it
    const PlateNotes &notes() const { return plateNotes; }
    // the limits of the newest check asked for: those the plate's findings
    // are found with once it arrives
    const PipettingLimits &checkedLimits() const { return requestedLimits; }
    // Checks every series on the checker's thread and shows what cannot be
    // pipetted once the check arrives; with nothing changed since the last
    // check asked for, that one stands.
    void runChecks();
    // whether a check of the plate as it stands is still to arrive
    bool isChecking() const { return checking; }
    // Waits, reading the window's events but no input, until the plate's
    // check as it stands has arrived and shows: what Save, the exports and
    // printing wait for, the window saying so meanwhile.
    void waitForChecks();
    // the thread the checks run on
    PlateChecker *checker() const { return plateChecker; }

signals:
    // the plate's findings changed, or were shown again
    void notesChanged(const PlateNotes &notes);
    // a check started, or the newest arrived
    void checkingChanged(bool checking);
    // an action waits for the check of the plate
    void waitingForChecks();

private:
    // a finished check: shown when it is the newest and the plate and its
    // limits are as they were when it was asked for, else dropped; sameAs
    // names the check it found the same as, or is 0
    void checkArrived(quint64 request, const PlateNotes &notes, quint64 sameAs);
    void showNotes(quint64 request, const PlateNotes &notes, quint64 sameAs);
    void setChecking(bool now);

    Model *plateModel;
    ModQSortProxyModel *shown;
    PipettingLimits benchLimits;
    DesignAttributes plateDesign;
    PlateNotes plateNotes;
    // the check whose findings are shown, 0 before the first
    quint64 shownRequest = 0;
    // the checks of what the window plans itself, one plan at a time
    PlateChecks checks;
    PlateChecker *plateChecker;
    PipettingLimits requestedLimits;
    // counts the changes of the plate and its limits, and the one the
    // newest check was asked for at
    quint64 plateVersion = 0;
    quint64 requestedVersion = 0;
    bool checking = false;
    // the plate's rows as last read, and whether the table changed since
    mutable QList<SeriesRow> plateRows;
    mutable QList<Series> plateSeriesFound;
    mutable bool rowsStale = true;
    // whether a check of the plate and limits as they are was asked for
    bool notesCurrent = false;
};
