#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

class PlateFormat;

// How a series steps from its lowest concentration to its highest: by a
// constant ratio, or evenly.
enum class FillMode { Exponential, Linear };

// The concentrations of a series of count wells from minVal to maxVal, the
// first well receiving minVal. Linear series step evenly, exponential ones by
// a constant ratio; a minimum above the maximum gives a descending series.
QList<double> seriesValues(FillMode mode, double minVal, double maxVal, int count);

// How replicates are laid out: along the rows (plate order: A1, A2, ...
// B1, ...) or down the columns (A1, B1, ... H1, A2, ...).
enum class FillOrder { RowByRow, ColumnByColumn };

// The plate wells (plate-order indexes) in fill order.
QList<int> fillOrdered(QList<int> wells, FillOrder order, const PlateFormat &format);

// What each well gets from a series applied with replicates: in fill
// order, the first `replicates` wells the lowest concentration, the next
// ones the next, and so on, over wells / replicates concentrations. Pairs
// of well and concentration, in fill order; none when the number of wells
// is not a multiple of replicates.
QList<QPair<int, double>> replicateFill(const QList<int> &wells, int replicates, FillOrder order,
                                        const PlateFormat &format, FillMode mode,
                                        double minVal, double maxVal);

// The wells of a selection that hold vehicle controls: the last `controls`
// in fill order, after the series. None when the selection holds no more.
QList<int> controlWells(const QList<int> &wells, int controls, FillOrder order, const PlateFormat &format);
