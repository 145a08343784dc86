/*
 * Answers repeated checks of a plate from stored findings where it can. Both ways of checking
 * build a record of each series with its place, look it up with checkedBefore(), and run the real
 * check only when that returns null. The findings are joined in series order, and remember() then
 * stores the records for the next check. It has to run last, since the lookups point into the
 * lists it replaces.
 */
#include "core/plan/platechecks.h"

#include <algorithm>

namespace {

bool sameUnreadable(const SeriesRow &a, const SeriesRow &b)
{
    // Given both ends, the comparison also fails on different lengths; the same entries in another
    // order count as different.
    return std::equal(a.unreadableNumbers.cbegin(), a.unreadableNumbers.cend(), b.unreadableNumbers.cbegin(),
                      b.unreadableNumbers.cend(), [](const UnreadableNumber &x, const UnreadableNumber &y) {
                          return x.column == y.column && x.text == y.text;
                      });
}

// Whether two rows read the same in everything a check reads.
bool sameRow(const SeriesRow &a, const SeriesRow &b)
{
    // The type is compared as well because variants of different types can be equal, such as an
    // int 1 and a double 1.0.
    return a.well == b.well && a.concentration.userType() == b.concentration.userType()
            && a.concentration == b.concentration && sameNumber(a.wellVolume, b.wellVolume)
            && sameNumber(a.stockVolume, b.stockVolume) && sameNumber(a.bufferVolume, b.bufferVolume)
            && a.dilutionName == b.dilutionName && a.sample == b.sample && a.buffer == b.buffer
            && a.concentrationUnit == b.concentrationUnit && a.volumeUnit == b.volumeUnit
            && sameNumber(a.stockConcentration, b.stockConcentration) && a.stockUnit == b.stockUnit
            && sameNumber(a.molarMass, b.molarMass) && sameUnreadable(a, b)
            && a.emptyNumbers == b.emptyNumbers;
}

bool sameRows(const QList<SeriesRow> &a, const QList<SeriesRow> &b)
{
    // The sizes come first: this form of std::equal would read past the end of a shorter second
    // list.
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
    // Each series checked alone is planned as the first on the bench.
    for (const Series &members : found) {
        // Place 0, 0 matches that planning, so moving a series within the plate does not make it
        // count as changed here.
        CheckedSeries series{members.rows, 0, 0, {}};
        const QList<Finding> *before = checkedBefore(series, limits);
        series.findings = before ? *before : checkPlateSeries(members, limits);
        findings += series.findings;
        now.append(series);
    }
    remember(now, limits);
    return findings;
}

QList<Finding> PlateChecks::checkPlans(const QList<SeriesPlan> &plans, const PipettingLimits &limits)
{
    QList<CheckedSeries> now;
    QList<Finding> findings;
    int preDilutions = 0;
    for (const SeriesPlan &plan : plans) {
        // The size is read before the append, so it is this series' number. After two series with
        // two pre-dilutions each, the third gets 2 and 4. A stage added to an earlier series
        // shifts the later ones, which are then checked again.
        CheckedSeries series{plan.series.rows, now.size(), preDilutions, {}};
        const QList<Finding> *before = checkedBefore(series, limits);
        series.findings = before ? *before : checkSeries(plan, limits);
        findings += series.findings;
        now.append(series);
        preDilutions += plan.plan.preDilutions.size();
    }
    remember(now, limits);
    return findings;
}

// Null means not checked yet, while a pointer to an empty list means checked with no findings, so
// callers test the pointer. It is valid only until remember() runs.
const QList<Finding> *PlateChecks::checkedBefore(const CheckedSeries &wanted, const PipettingLimits &limits) const
{
    // Under other limits every series is checked again: none is looked up.
    if (!(limits == checkedLimits))
        return nullptr;
    for (const QList<CheckedSeries> *checks : {&lastChecked, &checkedBeforeLast}) {
        for (const CheckedSeries &series : *checks) {
            if (series.index == wanted.index && series.firstPreDilution == wanted.firstPreDilution
                && sameRows(series.rows, wanted.rows))
                return &series.findings;
        }
    }
    return nullptr;
}

void PlateChecks::remember(QList<CheckedSeries> now, const PipettingLimits &limits)
{
    // One set of limits stands for both lists, so records made under other limits are dropped. The
    // comparison needs the old checkedLimits, and lastChecked has to be moved out before it is
    // overwritten.
    checkedBeforeLast = limits == checkedLimits ? std::move(lastChecked) : QList<CheckedSeries>();
    lastChecked = std::move(now);
    checkedLimits = limits;
}
