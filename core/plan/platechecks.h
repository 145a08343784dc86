#pragma once

#include "core/plan/pipettingchecks.h"

// Checks a plate again after each change. A series keeps the findings it
// had at one of the last two checks when everything its check reads is as
// it was then: its rows, whole, the limits, whole (the labware with them),
// and its place on the bench (the execution's findings name its racks).
// Only new and changed series are checked again, so an apply to one series
// of a full plate checks that series alone, and a check of the whole plate
// after Calculate of a few series checks none of them twice.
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
    // a series' number on the bench and its first pre-dilution tube
    struct BenchPlace
    {
        int index = 0;
        int firstPreDilution = 0;
        bool operator==(const BenchPlace &other) const;
    };
    // Every input a series' check reads, each compared whole by its own
    // equality: a field added to a row or to the limits is compared there.
    struct CheckKey
    {
        QList<SeriesRow> rows;
        PipettingLimits limits;
        BenchPlace place;
        bool operator==(const CheckKey &other) const;
    };
    struct CheckedSeries
    {
        CheckKey key;
        QList<Finding> findings;
    };

    // the findings of a series checked before with these inputs, or null
    const QList<Finding> *checkedBefore(const CheckKey &wanted) const;
    // the series of this check become the last; those of the last, the one before
    void remember(QList<CheckedSeries> now);

    QList<CheckedSeries> lastChecked;
    QList<CheckedSeries> checkedBeforeLast;
};
