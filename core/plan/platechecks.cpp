#include "core/plan/platechecks.h"


QList<Finding> PlateChecks::check(const QList<SeriesRow> &rows, const PipettingLimits &limits)
{
    return check(findSeries(rows), limits);
}

QList<Finding> PlateChecks::check(const QList<Series> &found, const PipettingLimits &limits)
{
    QList<CheckedSeries> now;
    QList<Finding> findings;
    // Each series checked alone is planned as the first on the bench.
    for (const Series &members : found) {
        CheckedSeries series{{members.rows, limits, {0, 0}}, {}};
        const QList<Finding> *before = checkedBefore(series.key);
        series.findings = before ? *before : checkPlateSeries(members, limits);
        findings += series.findings;
        now.append(series);
    }
    remember(std::move(now));
    return findings;
}

QList<Finding> PlateChecks::checkPlans(const QList<SeriesPlan> &plans, const PipettingLimits &limits)
{
    QList<CheckedSeries> now;
    QList<Finding> findings;
    int preDilutions = 0;
    for (const SeriesPlan &plan : plans) {
        CheckedSeries series{{plan.series.rows, limits, {now.size(), preDilutions}}, {}};
        const QList<Finding> *before = checkedBefore(series.key);
        series.findings = before ? *before : checkSeries(plan, limits);
        findings += series.findings;
        now.append(series);
        preDilutions += plan.plan.preDilutions.size();
    }
    remember(std::move(now));
    return findings;
}

bool PlateChecks::BenchPlace::operator==(const BenchPlace &other) const
{
    return index == other.index && firstPreDilution == other.firstPreDilution;
}

bool PlateChecks::CheckKey::operator==(const CheckKey &other) const
{
    return place == other.place && limits == other.limits && rows == other.rows;
}

const QList<Finding> *PlateChecks::checkedBefore(const CheckKey &wanted) const
{
    for (const QList<CheckedSeries> *checks : {&lastChecked, &checkedBeforeLast}) {
        for (const CheckedSeries &series : *checks) {
            if (series.key == wanted)
                return &series.findings;
        }
    }
    return nullptr;
}

void PlateChecks::remember(QList<CheckedSeries> now)
{
    checkedBeforeLast = std::move(lastChecked);
    lastChecked = std::move(now);
}
