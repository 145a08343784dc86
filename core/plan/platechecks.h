#pragma once

#include "core/plan/pipettingchecks.h"

// Checks a plate again after each change. A series whose rows read exactly
// as they did at one of the last two checks, under the same limits and at
// the same place on the bench (the execution's findings name its racks),
// keeps the findings it had; only new and changed series are checked again, so an
// apply to one series of a full plate checks that series alone, and a check
// of the whole plate after Calculate of a few series checks none of them twice.
class PlateChecks
{
public:
    // the findings of every series of these rows, series after series
    QList<Finding> check(const QList<SeriesRow> &rows, const PipettingLimits &limits);
    // the same, for the series found in a plate's rows already: only the
    // new and changed ones are planned
    QList<Finding> check(const QList<Series> &found, const PipettingLimits &limits);
    // the same, for series planned already
    QList<Finding> checkPlans(const QList<SeriesPlan> &plans, const PipettingLimits &limits);

private:
    struct CheckedSeries
    {
        QList<SeriesRow> rows;
        // its number on the bench and its first pre-dilution tube
        int index = 0;
        int firstPreDilution = 0;
        QList<Finding> findings;
    };

    // the findings of a series checked before under these limits at this
    // place on the bench, or null
    const QList<Finding> *checkedBefore(const CheckedSeries &series, const PipettingLimits &limits) const;
    // the series of this check become the last; those of the last, the one before
    void remember(QList<CheckedSeries> now, const PipettingLimits &limits);

    QList<CheckedSeries> lastChecked;
    QList<CheckedSeries> checkedBeforeLast;
    PipettingLimits checkedLimits;
};
