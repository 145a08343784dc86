#pragma once

#include "core/plan/liquidoperation.h"

#include <QString>
#include <QVector>

struct PipettingLimits;

// What a user puts on the bench before a robot starts: each place that the
// operations draw from and nothing fills (the stocks, the buffer, the
// vehicle), in the order it is first drawn from, with what the operations
// draw from it and the dead volume that must stay, in ul.
struct BenchLoad
{
    Place place;
    double volume = 0;
};

QVector<BenchLoad> benchLoads(const LiquidOperations &operations, const PipettingLimits &limits);

// Why the sources cannot be loaded as the operations need, or empty: a
// source place whose labware type holds less than what is drawn from it
// and its dead volume. A source of no type is whatever size it takes.
QString loadRefusal(const LiquidOperations &operations, const PipettingLimits &limits);
