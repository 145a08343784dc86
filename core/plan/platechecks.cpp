#include "core/plan/platechecks.h"

#include <algorithm>

namespace {

bool sameUnreadable(const SeriesRow &a, const SeriesRow &b)
{
    return std::equal(a.unreadableNumbers.cbegin(), a.unreadableNumbers.cend(), b.unreadableNumbers.cbegin(),
                      b.unreadableNumbers.cend(), [](const UnreadableNumber &x, const UnreadableNumber &y) {
                          return x.column == y.column && x.text == y.text;
                      });
}

// Whether two rows read the same in everything a check reads.
bool sameRow(const SeriesRow &a, const SeriesRow &b)
{
    return a.well == b.well && a.concentration.userType() == b.concentration.userType()
            && a.concentration == b.concentration && sameNumber(a.wellVolume, b.wellVolume)
            && sameNumber(a.stockVolume, b.stockVolume) && sameNumber(a.bufferVolume, b.bufferVolume)
            && a.dilutionName == b.dilutionName && a.sample == b.sample && a.buffer == b.buffer
            && a.concentrationUnit == b.concentrationUnit && a.volumeUnit == b.volumeUnit
            && sameNumber(a.stockConcentration, b.stockConcentration) && a.stockUnit == b.stockUnit
            && sameNumber(a.molarMass, b.molarMass) && sameUnreadable(a, b);
}

bool sameRows(const QList<SeriesRow> &a, const QList<SeriesRow> &b)
{
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(), sameRow);
}

} // namespace

QList<Finding> PlateChecks::check(const QList<SeriesRow> &rows, const PipettingLimits &limits)
{
    return check(findSeries(rows), limits);
}

QList<Finding> PlateChecks::check(const QList<Series> &found, const PipettingLimits &limits)
{
    QList<CheckedSeries> now;
    QList<Finding> findings;
    for (const Series &members : found) {
        const QList<Finding> *before = checkedBefore(members.rows, limits);
        now.append({members.rows, before ? *before : checkPlateSeries(members, limits)});
        findings += now.last().findings;
    }
    remember(now, limits);
    return findings;
}

QList<Finding> PlateChecks::checkPlans(const QList<SeriesPlan> &plans, const PipettingLimits &limits)
{
    QList<CheckedSeries> now;
    QList<Finding> findings;
    for (const SeriesPlan &plan : plans) {
        const QList<Finding> *before = checkedBefore(plan.series.rows, limits);
        now.append({plan.series.rows, before ? *before : checkSeries(plan, limits)});
        findings += now.last().findings;
    }
    remember(now, limits);
    return findings;
}

const QList<Finding> *PlateChecks::checkedBefore(const QList<SeriesRow> &rows, const PipettingLimits &limits) const
{
    // Under other limits every series is checked again: none is looked up.
    if (!(limits == checkedLimits))
        return nullptr;
    for (const QList<CheckedSeries> *checks : {&lastChecked, &checkedBeforeLast}) {
        for (const CheckedSeries &series : *checks) {
            if (sameRows(series.rows, rows))
                return &series.findings;
        }
    }
    return nullptr;
}

void PlateChecks::remember(QList<CheckedSeries> now, const PipettingLimits &limits)
{
    checkedBeforeLast = limits == checkedLimits ? std::move(lastChecked) : QList<CheckedSeries>();
    lastChecked = std::move(now);
    checkedLimits = limits;
}
