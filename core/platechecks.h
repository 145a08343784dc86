#pragma once

#include "core/pipettingchecks.h"

// Checks a plate again after each change. A series whose rows read exactly
// as they did at the last check, under the same limits, keeps the findings
// it had; only new and changed series are checked again, so an apply to one
// series of a full plate checks that series alone.
class PlateChecks
{
public:
    QList<Finding> check(const QList<SeriesRow> &rows, const PipettingLimits &limits);
    // the same, for the series found in a plate's rows already
    QList<Finding> check(const QList<Series> &found, const PipettingLimits &limits);

private:
    struct CheckedSeries
    {
        QList<SeriesRow> rows;
        QList<Finding> findings;
    };

    // the series of the last check, and its limits
    QList<CheckedSeries> checked;
    PipettingLimits checkedLimits;
};
