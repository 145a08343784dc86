/*
 * Sorts the findings by well once, at construction, and then answers each lookup by reading one
 * slice of a shared index. The index holds positions in the list of findings, so the texts are
 * worded only when asked for. The lookups start with the same range check, which keeps a well
 * outside the plate, or an object built by default, from being indexed.
 */
#include "core/plan/platenotes.h"

PlateNotes::PlateNotes(const QList<Finding> &findings, PlateFormat format, const PipettingLimits &limits)
    : all(findings)
    , foundWith(limits)
{
    const int wells = format.wellCount();
    wellOfFinding.resize(all.size());
    firstOfWell.fill(0, wells + 1);
    for (int k = 0; k < all.size(); ++k) {
        const Finding &finding = all.at(k);
        // value(0) gives an empty name when the finding lists no series wells, where at(0) would
        // fail.
        const QString &well = finding.well.isEmpty() ? finding.seriesWells.value(0) : finding.well;
        const int row = format.wellIndex(well);
        wellOfFinding[k] = row;
        if (row >= 0)
            ++firstOfWell[row + 1];
    }
    // Turns the counts into starts. Findings in wells 2, 0 and 2 of a three-well plate are counted
    // as 0 1 0 2, summed to 0 1 1 3, and byWell ends as 1 0 2.
    for (int w = 0; w < wells; ++w)
        firstOfWell[w + 1] += firstOfWell[w];
    byWell.resize(firstOfWell.at(wells));
    // A cursor for each well, copied because firstOfWell must keep the starts.
    QVector<int> next(firstOfWell.cbegin(), firstOfWell.cend() - 1);
    for (int k = 0; k < all.size(); ++k) {
        if (wellOfFinding.at(k) >= 0)
            byWell[next[wellOfFinding.at(k)]++] = k;
    }
}

bool PlateNotes::wellHasNotes(int well) const
{
    return well >= 0 && well + 1 < firstOfWell.size() && firstOfWell.at(well) < firstOfWell.at(well + 1);
}

QStringList PlateNotes::wellNotes(int well) const
{
    QStringList notes;
    if (!wellHasNotes(well))
        return notes;
    for (int slot = firstOfWell.at(well); slot < firstOfWell.at(well + 1); ++slot)
        notes.append(all.at(byWell.at(slot)).text());
    return notes;
}

QString PlateNotes::cellNote(int well, int column) const
{
    QString note;
    if (!wellHasNotes(well))
        return note;
    for (int slot = firstOfWell.at(well); slot < firstOfWell.at(well + 1); ++slot) {
        const Finding &finding = all.at(byWell.at(slot));
        if (finding.column != column)
            continue;
        if (!note.isEmpty())
            note += QLatin1Char('\n');
        note += finding.text();
    }
    return note;
}

bool PlateNotes::cellHasNote(int well, int column) const
{
    if (!wellHasNotes(well))
        return false;
    for (int slot = firstOfWell.at(well); slot < firstOfWell.at(well + 1); ++slot) {
        if (all.at(byWell.at(slot)).column == column)
            return true;
    }
    return false;
}

bool PlateNotes::operator==(const PlateNotes &other) const
{
    // byWell follows from the other two indexes, so it needs no comparing. The limits do not count
    // towards equality.
    return wellOfFinding == other.wellOfFinding && firstOfWell == other.firstOfWell && sameFindings(all, other.all);
}
