/*
 * Checks a plate's series and reuses findings from the previous call. The overload for rows splits
 * them into series and passes them to the other one, which looks up each series by its rows in the
 * remembered list and checks it only if it is not there. The findings come out in the order of the
 * series given.
 */
#include "core/platechecks.h"

#include <algorithm>

namespace {

bool sameUnreadable(const SeriesRow &a, const SeriesRow &b)
{
    // With both end iterators std::equal compares the lengths too, so a row with one more
    // unreadable cell is a different row.
    return std::equal(a.unreadableNumbers.cbegin(), a.unreadableNumbers.cend(), b.unreadableNumbers.cbegin(),
                      b.unreadableNumbers.cend(), [](const UnreadableNumber &x, const UnreadableNumber &y) {
                          return x.column == y.column && x.text == y.text;
                      });
}

// Whether two rows read the same in everything a check reads.
bool sameRow(const SeriesRow &a, const SeriesRow &b)
{
    // The types are compared as well because QVariant's own comparison can convert, and a text "5"
    // could then pass for the number 5. A field that a check starts to read must be added here, or
    // a change in it would bring back old findings.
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
    // The sizes go first, since this form of std::equal would read past the end of a shorter b.
    // The order of the rows counts.
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(), sameRow);
}

} // namespace

QList<Finding> PlateChecks::check(const QList<SeriesRow> &rows, const PipettingLimits &limits)
{
    return check(findSeries(rows), limits);
}

QList<Finding> PlateChecks::check(const QList<Series> &found, const PipettingLimits &limits)
{
    // Taken before checkedLimits is overwritten at the end of the call.
    const bool sameLimits = limits == checkedLimits;
    QList<CheckedSeries> now;
    QList<Finding> findings;
    for (const Series &members : found) {
        // Under other limits every series is checked again: none is looked up.
        auto before = sameLimits ? std::find_if(checked.cbegin(), checked.cend(),
                                                [&members](const CheckedSeries &series) {
                                                    return sameRows(series.rows, members.rows);
                                                })
                                 : checked.cend();
        // The end iterator stands for both cases that need a real check: a series not found, and
        // other limits.
        CheckedSeries series{members.rows, before != checked.cend() ? before->findings
                                                                    : checkPlateSeries(members, limits)};
        findings += series.findings;
        now.append(series);
    }
    // Replaced only after the loop, because the lookups search the old list and before points into
    // it. Series that have left the plate are forgotten here.
    checked = now;
    checkedLimits = limits;
    return findings;
}
