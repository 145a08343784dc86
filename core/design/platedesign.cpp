/*
 * Shares compounds out over plates, gives each of their wells a place, and turns a finished plate
 * into file records. designPlates checks the options and counts wells first; the placing code
 * relies on that count and does not check for a full plate. On each plate the controls go first,
 * then the series around them, either row by row or by a random draw that SpreadRepair improves.
 * One generator runs through all plates, so adding or moving a draw changes what a seed gives.
 * Cells number the usable area row by row from 0; Area turns them into wells of the whole plate.
 */
#include "core/design/platedesign.h"

#include "core/plan/seriesfill.h"
#include "core/plate/model.h"
#include "core/plate/wellnames.h"

#include <QCoreApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PlateDesign", text);
}

// How many swaps of two wells a random plate may try to spread its
// compounds evenly, for each well of the plate; a plate that is spread
// stops early.
constexpr int swapsPerWell = 3000;

int wellsOf(const Compound &compound, const DesignOptions &options)
{
    return compound.points * options.replicates;
}

// The usable rows and columns of a plate, inside the avoided rings.
struct Area
{
    // Serves as the offset for rows and columns alike. One ring on a 96-well plate of 8 by 12
    // leaves 6 rows and 10 columns, 60 cells.
    int first = 0;
    int rows = 0;
    int columns = 0;
    int plateColumns = 0;

    explicit Area(const DesignOptions &options)
        : first(options.avoidEdge),
          rows(options.format.rows() - 2 * options.avoidEdge),
          columns(options.format.columns() - 2 * options.avoidEdge),
          plateColumns(options.format.columns())
    {
    }
    // Both signs are tested because two negative sides would multiply to a positive count: 7 rings
    // on 8 by 12 give -6 and -2, which would pass for 12 wells.
    int wells() const { return rows > 0 && columns > 0 ? rows * columns : 0; }
    // With one ring on a 96-well plate, row 0 and column 0 of the area are well (1 + 0) * 12 + 1 +
    // 0 = 13, which is B2 when wells count from 0. SpreadRepair::cellOf is the inverse and must
    // change with it.
    int well(int row, int column) const { return (first + row) * plateColumns + first + column; }
};

template <typename T>
void shuffle(QList<T> *list, QRandomGenerator *random)
{
    // The bound k + 1 lets an item stay where it is, which makes every order equally likely. The
    // number and order of these draws are part of what a seed stands for.
    for (int k = list->size() - 1; k > 0; --k)
        list->swapItemsAt(k, int(random->bounded(k + 1)));
}

QList<int> upTo(int count)
{
    QList<int> all;
    for (int k = 0; k < count; ++k)
        all.append(k);
    return all;
}

// Cells of the area, count of them, spread over its rows and columns as
// evenly as can be: each row and each column holds its share within one.
// Rows share out first, the rows and columns taking the larger shares drawn
// at random; each row then takes the columns that still want the most,
// which always completes (the rows ask for shares that differ by one).
QList<QPair<int, int>> spreadCells(const Area &area, int count, QRandomGenerator *random)
{
    QList<int> rowOrder = upTo(area.rows);
    QList<int> columnOrder = upTo(area.columns);
    // Without a generator the orders stay ascending, so the first rows and columns get the larger
    // shares and the result does not depend on the seed.
    if (random) {
        shuffle(&rowOrder, random);
        shuffle(&columnOrder, random);
    }
    QVector<int> wanted(area.columns);
    // For 8 controls on 6 rows and 10 columns, eight columns want 1 and two want 0; below, two
    // rows take 2 and four take 1.
    for (int k = 0; k < area.columns; ++k)
        wanted[columnOrder.at(k)] = count / area.columns + (k < count % area.columns ? 1 : 0);
    QList<QPair<int, int>> cells;
    for (int k = 0; k < area.rows; ++k) {
        const int share = count / area.rows + (k < count % area.rows ? 1 : 0);
        QList<int> columns = columnOrder;
        // Sorted anew for each row, as the row before has used up some of the demand. The stable
        // sort keeps columns of equal demand in the drawn order; the row then takes distinct
        // columns from the front, so no cell is given twice.
        std::stable_sort(columns.begin(), columns.end(), [&wanted](int a, int b) { return wanted[a] > wanted[b]; });
        for (int c = 0; c < share; ++c) {
            --wanted[columns.at(c)];
            cells.append({rowOrder.at(k), columns.at(c)});
        }
    }
    return cells;
}

// One draw of a random plate: the compounds take a well each in turn, each
// well the free cell that spreads its compound most, ties drawn at random.
QList<DesignedWell> drawRandomWells(const QList<int> &compounds, const QList<Compound> &list,
                                    const DesignOptions &options, const Area &area, QVector<bool> taken,
                                    QRandomGenerator *random)
{
    // The state of one compound during the draw: the wells still to place, the cells they got, and
    // counts that price the next cell. The nth cell belongs to the nth entry of points.
    struct Placing
    {
        int compound;
        QList<int> points; // a point for each of its wells, replicates together, drawn in order
        QList<QPair<int, int>> cells;
        QHash<int, int> perRow, perColumn;
        QSet<qint64> pointRows, pointColumns;
    };
    QList<Placing> placing;
    for (int compound : compounds) {
        Placing one;
        one.compound = compound;
        QList<int> order = upTo(list.at(compound).points);
        // Early wells find more free cells, so the order of the points is drawn, and below that of
        // the compounds too; otherwise the low points and the first compounds would have first
        // choice on every plate.
        shuffle(&order, random);
        for (int point : order) {
            for (int r = 0; r < options.replicates; ++r)
                one.points.append(point);
        }
        placing.append(one);
    }
    shuffle(&placing, random);
    const int most = std::accumulate(placing.cbegin(), placing.cend(), 0,
                                     [](int m, const Placing &p) { return qMax(m, p.points.size()); });
    // One well per compound and turn keeps a long series from taking the good cells before the
    // others start. Shorter series drop out of the later turns.
    for (int turn = 0; turn < most; ++turn) {
        for (Placing &one : placing) {
            if (turn >= one.points.size())
                continue;
            // The point fills the upper half of the key and the row or column the lower, so two
            // different pairs cannot share a key.
            const qint64 point = qint64(one.points.at(turn)) << 32;
            int best = -1;
            int bestCost = 0;
            int ties = 0;
            for (int row = 0; row < area.rows; ++row) {
                for (int column = 0; column < area.columns; ++column) {
                    if (taken[row * area.columns + column])
                        continue;
                    // Sharing a row or column with a replicate of the same point weighs 4, and
                    // each well of the compound already there weighs 1. A row holding just such a
                    // replicate costs 4 + 1 = 5, a row with two other points of the compound 2, so
                    // the second is preferred.
                    const int cost = 4 * (one.pointRows.contains(point | row) + one.pointColumns.contains(point | column))
                                     + one.perRow.value(row) + one.perColumn.value(column);
                    if (best < 0 || cost < bestCost) {
                        best = row * area.columns + column;
                        bestCost = cost;
                        ties = 1;
                    } else if (cost == bestCost && random->bounded(++ties) == 0) {
                        // The nth cell of equal cost replaces the choice with a chance of 1 in n,
                        // which leaves all tied cells equally likely without listing them: of
                        // three, the first stays with 1/2 * 2/3 = 1/3.
                        best = row * area.columns + column;
                    }
                }
            }
            // A free cell has been found by now, because designPlates puts no more wells on a
            // plate than the area holds beside its controls.
            const int row = best / area.columns;
            const int column = best % area.columns;
            // This marks a copy, as taken is passed by value. The caller's array goes on marking
            // the controls alone, which SpreadRepair needs to tell them from wells it may move.
            taken[best] = true;
            one.cells.append({row, column});
            ++one.perRow[row];
            ++one.perColumn[column];
            one.pointRows.insert(point | row);
            one.pointColumns.insert(point | column);
        }
    }
    QList<DesignedWell> wells;
    for (const Placing &one : qAsConst(placing)) {
        for (int k = 0; k < one.cells.size(); ++k)
            wells.append({area.well(one.cells.at(k).first, one.cells.at(k).second), one.compound, one.points.at(k), false});
    }
    return wells;
}

// Swaps wells of a random plate until every compound is spread evenly:
// each usable row and column holding its share of the compound's wells
// within one, and the replicates of a point in rows and columns of their
// own where the area has that many. A swap is kept when it spreads the
// plate no worse, so the plate drifts over equally spread layouts rather
// than sticking in the first. The drawn plate gives the starting point.
class SpreadRepair
{
public:
    // the drawn wells, and the cells the controls took, which stay as they are
    SpreadRepair(const Area &area, int replicates, const QList<DesignedWell> &wells, const QVector<bool> &taken)
        : area(area), replicates(replicates), takenCells(taken)
    {
        owner.fill(-1, area.wells());
        point.fill(0, area.wells());
        QHash<int, int> indexOf;
        for (const DesignedWell &well : wells) {
            const int cell = cellOf(well.well);
            if (!indexOf.contains(well.compound)) {
                // Compounds are renumbered from 0 within the plate so that the count tables below
                // can be indexed directly; spread() translates back through compounds.
                indexOf.insert(well.compound, compounds.size());
                compounds.append(well.compound);
                sizes.append(0);
                pointsOf.append(0);
            }
            const int c = indexOf.value(well.compound);
            owner[cell] = c;
            point[cell] = well.point;
            ++sizes[c];
            pointsOf[c] = qMax(pointsOf.at(c), well.point + 1);
        }
        for (int c = 0; c < compounds.size(); ++c) {
            perRow.append(QVector<int>(area.rows));
            perColumn.append(QVector<int>(area.columns));
            // One flat table per compound, indexed by point * rows + row: with 6 rows, point 2 in
            // row 3 is entry 15.
            pointRows.append(QVector<int>(pointsOf.at(c) * area.rows));
            pointColumns.append(QVector<int>(pointsOf.at(c) * area.columns));
        }
        for (int cell = 0; cell < owner.size(); ++cell)
            count(cell, 1);
    }

    // The wells after the swaps, in the order of the cells.
    QList<DesignedWell> spread(QRandomGenerator *random)
    {
        int cost = 0;
        for (int c = 0; c < compounds.size(); ++c)
            cost += compoundCost(c);
        // Empty cells take part as well, so a well can move into a free place. A control's cell
        // has no owner and is marked taken, which keeps it out.
        QVector<int> movable;
        for (int cell = 0; cell < owner.size(); ++cell) {
            if (owner.at(cell) >= 0 || free(cell))
                movable.append(cell);
        }
        // The limit ends plates whose cost cannot reach 0. An area of 60 cells gets at most 180000
        // tries.
        const qint64 swaps = qint64(swapsPerWell) * area.wells();
        for (qint64 k = 0; k < swaps && cost > 0 && movable.size() > 1; ++k) {
            const int a = movable.at(int(random->bounded(movable.size())));
            const int b = movable.at(int(random->bounded(movable.size())));
            // Such a swap would change nothing: the same cell twice, two replicates of one point,
            // or two empty cells, which both have owner -1 and point 0.
            if (owner.at(a) == owner.at(b) && point.at(a) == point.at(b))
                continue;
            // Both measurements cover the same rows and columns, so their difference is the exact
            // change of the whole plate's cost and no full recount is needed. A swap undoes itself
            // when repeated, which is how a worse one is taken back.
            const int before = localCost(a, b);
            swap(a, b);
            const int after = localCost(a, b);
            if (after <= before)
                cost += after - before;
            else
                swap(a, b);
        }
        QList<DesignedWell> wells;
        for (int cell = 0; cell < owner.size(); ++cell) {
            if (owner.at(cell) >= 0)
                wells.append({area.well(cell / area.columns, cell % area.columns), compounds.at(owner.at(cell)),
                              point.at(cell), false});
        }
        return wells;
    }

private:
    int cellOf(int well) const
    {
        const int row = well / area.plateColumns - area.first;
        const int column = well % area.plateColumns - area.first;
        return row * area.columns + column;
    }
    bool free(int cell) const { return !takenCells.at(cell); }

    // Adds or removes one cell's well in all four tables. It reads owner and point, so a well has
    // to be taken out before they change and put back in after.
    void count(int cell, int step)
    {
        const int c = owner.at(cell);
        if (c < 0)
            return;
        const int row = cell / area.columns;
        const int column = cell % area.columns;
        perRow[c][row] += step;
        perColumn[c][column] += step;
        pointRows[c][point.at(cell) * area.rows + row] += step;
        pointColumns[c][point.at(cell) * area.columns + column] += step;
    }

    void swap(int a, int b)
    {
        count(a, -1);
        count(b, -1);
        std::swap(owner[a], owner[b]);
        std::swap(point[a], point[b]);
        count(a, 1);
        count(b, 1);
    }

    // How far a count strays from its share of total over lines.
    static int stray(int count, int total, int lines)
    {
        // For 8 wells over 6 rows the share is 1 to 2: a row with none costs 1, a row with four
        // costs 2. When the division is even, both bounds are the same number.
        const int low = total / lines;
        const int high = (total + lines - 1) / lines;
        return count < low ? low - count : count > high ? count - high : 0;
    }

    // The cost of the lines through two cells, for the compounds and
    // points in them: a swap of the two changes nothing else.
    int localCost(int a, int b) const
    {
        const int rows[2] = {a / area.columns, b / area.columns};
        const int columns[2] = {a % area.columns, b % area.columns};
        // Two cells in one row share that row, which must count once; counting it twice would
        // double its part of the change.
        const int lines = rows[0] == rows[1] ? 1 : 2;
        const int columnLines = columns[0] == columns[1] ? 1 : 2;
        int cost = 0;
        const int cells[2] = {a, b};
        for (int k = 0; k < 2; ++k) {
            const int c = owner.at(cells[k]);
            // When both cells belong to one compound, the first pass has already covered both of
            // its rows and columns.
            if (c < 0 || (k == 1 && c == owner.at(a)))
                continue;
            for (int l = 0; l < lines; ++l)
                cost += stray(perRow.at(c).at(rows[l]), sizes.at(c), area.rows);
            for (int l = 0; l < columnLines; ++l)
                cost += stray(perColumn.at(c).at(columns[l]), sizes.at(c), area.columns);
        }
        // Replicates are priced per point, so two different points of one compound both count
        // here, unlike in the loop above.
        for (int k = 0; k < 2; ++k) {
            const int c = owner.at(cells[k]);
            const int p = point.at(cells[k]);
            if (c < 0 || (k == 1 && c == owner.at(a) && p == point.at(a)))
                continue;
            // With more replicates than rows some have to share one, so the term is dropped rather
            // than charged on every layout. Otherwise each replicate beyond the first in a row
            // costs 1.
            for (int l = 0; l < lines && replicates <= area.rows; ++l)
                cost += qMax(0, pointRows.at(c).at(p * area.rows + rows[l]) - 1);
            for (int l = 0; l < columnLines && replicates <= area.columns; ++l)
                cost += qMax(0, pointColumns.at(c).at(p * area.columns + columns[l]) - 1);
        }
        return cost;
    }

    // The full sum of which localCost takes the touched part. Terms and conditions must match in
    // both, or the running cost in spread() drifts and the swapping stops too early or too late.
    int compoundCost(int c) const
    {
        int cost = 0;
        for (int row = 0; row < area.rows; ++row)
            cost += stray(perRow.at(c).at(row), sizes.at(c), area.rows);
        for (int column = 0; column < area.columns; ++column)
            cost += stray(perColumn.at(c).at(column), sizes.at(c), area.columns);
        if (replicates <= area.rows) {
            for (int n : pointRows.at(c))
                cost += qMax(0, n - 1);
        }
        if (replicates <= area.columns) {
            for (int n : pointColumns.at(c))
                cost += qMax(0, n - 1);
        }
        return cost;
    }

    const Area area;
    const int replicates;
    const QVector<bool> takenCells;
    QVector<int> owner; // by cell of the area: the compound's index here, or -1
    QVector<int> point;
    QList<int> compounds; // the list's index of each compound here
    QList<int> sizes;
    QList<int> pointsOf;
    QList<QVector<int>> perRow, perColumn, pointRows, pointColumns;
};

// The series of the compounds in compact blocks: the free cells row by row,
// each compound taking the next of them, replicates of a point side by side.
QList<DesignedWell> blockWells(const QList<int> &compounds, const QList<Compound> &list,
                               const DesignOptions &options, const Area &area, const QVector<bool> &taken)
{
    QList<DesignedWell> wells;
    // Runs on across the compounds, so each series starts where the last one ended, in the middle
    // of a row if need be.
    int cell = 0;
    for (int compound : compounds) {
        for (int k = 0; k < wellsOf(list.at(compound), options); ++k) {
            // Steps over the controls. It needs no end check as long as the wells have been
            // counted against the area beforehand.
            while (taken[cell])
                ++cell;
            // The division puts replicates next to each other: with 3 of them, wells 0 to 2 hold
            // point 0 and wells 3 to 5 point 1.
            wells.append({area.well(cell / area.columns, cell % area.columns), compound, k / options.replicates, false});
            ++cell;
        }
    }
    return wells;
}

} // namespace

double DesignOptions::defaultWellVolume(const PlateFormat &format)
{
    // Both tests are lower bounds, so the larger plate has to be asked for first.
    return format.wellCount() >= 1536 ? 8 : format.wellCount() >= 384 ? 40 : 100;
}

QString DesignOptions::placementName(Placement placement)
{
    // designOfAttributes compares a file's text with these words, so changing one makes designs
    // saved with the old word unreadable.
    return placement == Placement::Random ? QStringLiteral("random") : QStringLiteral("blocks");
}

bool designPlates(const QList<Compound> &compounds, const DesignOptions &options, QList<DesignedPlate> *plates,
                  QString *error)
{
    const Area area(options);
    // The volume and the vehicle share are tested by negated comparisons so that a value that is
    // not a number is refused too.
    if (options.replicates < 1 || options.controls < 0 || options.avoidEdge < 0 || !(options.wellVolume > 0)
        || !(options.vehicleInWells > 0 && options.vehicleInWells < 100)) {
        *error = tr("The design needs at least one replicate, no fewer than 0 controls and rings, a well volume "
                    "above 0 and a vehicle share in the wells above 0 and below 100 percent");
        return false;
    }
    int reference = -1;
    for (int k = 0; k < compounds.size() && !options.reference.isEmpty(); ++k) {
        // Case is ignored. Should two names match, the later one becomes the reference and the
        // earlier is laid out as an ordinary compound.
        if (compounds.at(k).name.compare(options.reference, Qt::CaseInsensitive) == 0)
            reference = k;
    }
    if (!options.reference.isEmpty() && reference < 0) {
        *error = tr("The reference compound %1 is not in the list").arg(visibleText(options.reference));
        return false;
    }
    // Controls and reference recur on every plate, so they come off the room first. Of 60 cells, 8
    // controls and a reference of 8 points in 2 replicates leave 36; compounds of 16 wells then go
    // two to a plate, and five of them need three plates.
    const int fixed = options.controls + (reference >= 0 ? wellsOf(compounds.at(reference), options) : 0);
    const int room = area.wells() - fixed;
    QList<QList<int>> onPlates;
    // Starting as if a plate were full makes the first compound that needs wells open one, before
    // last() is called on the list.
    int used = room;
    for (int k = 0; k < compounds.size(); ++k) {
        if (k == reference)
            continue;
        const int needed = wellsOf(compounds.at(k), options);
        // The room is negative when controls and reference alone exceed the area, so the first
        // ordinary compound is refused here.
        if (needed > room) {
            *error = tr("%1 needs %2 wells, more than a plate of %3 holds with %4 rings left empty, %5 controls%6")
                             .arg(visibleText(compounds.at(k).name))
                             .arg(needed)
                             .arg(options.format.description())
                             .arg(options.avoidEdge)
                             .arg(options.controls)
                             .arg(reference >= 0 ? tr(" and the reference compound") : QString());
            return false;
        }
        // Earlier plates are not revisited: a small compound further down the list does not fill a
        // gap left behind, which keeps the list's order.
        if (used + needed > room) {
            onPlates.append(QList<int>());
            used = 0;
        }
        onPlates.last().append(k);
        used += needed;
    }
    // With nothing to place but the reference and the controls there is still one plate to make,
    // and the loop has not checked that they fit.
    if (onPlates.isEmpty()) {
        if (room < 0) {
            *error = tr("The reference compound and %1 controls do not fit a plate of %2 with %3 rings left empty")
                             .arg(options.controls)
                             .arg(options.format.description())
                             .arg(options.avoidEdge);
            return false;
        }
        onPlates.append(QList<int>());
    }
    QRandomGenerator random(options.seed);
    QList<DesignedPlate> designed;
    for (QList<int> compoundsOfPlate : qAsConst(onPlates)) {
        // Being first, the reference also becomes the compound whose vehicle controls the plate
        // carries.
        if (reference >= 0)
            compoundsOfPlate.prepend(reference);
        DesignedPlate plate;
        plate.compounds = compoundsOfPlate;
        QVector<bool> taken(area.wells());
        const bool placedAtRandom = options.placement == Placement::Random;
        // Block placement passes no generator and draws nothing, so its plates are the same for
        // every seed.
        const QList<QPair<int, int>> controls =
                spreadCells(area, options.controls, placedAtRandom ? &random : nullptr);
        for (const auto &cell : controls) {
            taken[cell.first * area.columns + cell.second] = true;
            plate.wells.append({area.well(cell.first, cell.second), compoundsOfPlate.value(0), 0, true});
        }
        if (placedAtRandom) {
            SpreadRepair repair(area, options.replicates,
                                drawRandomWells(compoundsOfPlate, compounds, options, area, taken, &random), taken);
            plate.wells += repair.spread(&random);
        } else {
            plate.wells += blockWells(compoundsOfPlate, compounds, options, area, taken);
        }
        // The controls were added ahead of the series, so the list is put in plate order here.
        // Each well occurs once, which leaves no ties for the sort to settle.
        std::sort(plate.wells.begin(), plate.wells.end(),
                  [](const DesignedWell &a, const DesignedWell &b) { return a.well < b.well; });
        designed.append(plate);
    }
    *plates = designed;
    return true;
}

// The compounds must be the list the plate was designed from, as the plate refers to them by
// index.
ExperimentContent designedContent(const DesignedPlate &plate, const QList<Compound> &compounds,
                                  const DesignOptions &options)
{
    ExperimentContent content;
    content.format = options.format;
    content.limits = PipettingLimits::defaults(options.format);
    QHash<int, QList<double>> valuesOf;
    for (int compound : plate.compounds) {
        const Compound &c = compounds.at(compound);
        // A top of 100 with factor 2 and 8 points starts at 100 / 128 = 0.78125. A single point
        // divides by 1, so its lowest value is the top itself.
        const double lowest = c.top / std::pow(c.factor, c.points - 1);
        valuesOf.insert(compound, seriesValues(FillMode::Exponential, lowest, c.top, c.points));
    }
    for (const DesignedWell &well : plate.wells) {
        const Compound &c = compounds.at(well.compound);
        WellRecord record;
        record.row = well.well;
        // The cells are set by index below, so all of them have to exist first; those not set stay
        // empty.
        for (int k = 0; k < PlateColumn::Count; ++k)
            record.cells.append(QString());
        record.cells[PlateColumn::Well] = wellName(well.well / options.format.columns(), well.well % options.format.columns());
        record.cells[PlateColumn::DilutionName] = c.name;
        record.cells[PlateColumn::Sample] = c.name;
        record.cells[PlateColumn::Buffer] = QStringLiteral("Buffer");
        // A control has the concentration 0 but otherwise keeps its compound's names, units, stock
        // and vehicle.
        record.cells[PlateColumn::Concentration] = cellText(QVariant(well.control ? 0.0 : valuesOf.value(well.compound).at(well.point)));
        record.cells[PlateColumn::ConcUnits] = c.topUnit;
        record.cells[PlateColumn::WellVolume] = cellText(QVariant(options.wellVolume));
        record.cells[PlateColumn::VolumeUnits] = QStringLiteral("ul");
        record.cells[PlateColumn::StockConc] = cellText(QVariant(c.stock));
        record.cells[PlateColumn::StockConcUnits] = c.stockUnit;
        if (!c.vehicle.isEmpty()) {
            record.cells[PlateColumn::Vehicle] = c.vehicle;
            record.cells[PlateColumn::VehicleInStock] = cellText(QVariant(c.vehicleInStock));
            record.cells[PlateColumn::VehicleInWells] = cellText(QVariant(options.vehicleInWells));
        }
        if (well.control)
            record.cells[PlateColumn::Role] = controlRole;
        // A compound without a molar mass gets the default here, whereas the list kept in the
        // design's attributes leaves it empty.
        record.molarMass = cellText(QVariant(c.molarMass > 0 ? c.molarMass : defaultMolarMass));
        // Wells left empty get no record, so a record's place in this list is not its well;
        // record.row says which one it is.
        content.records.append(record);
    }
    return content;
}
