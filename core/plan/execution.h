#pragma once

#include "core/plan/liquidoperation.h"
#include "core/plan/pipettinglimits.h"

#include <QHash>
#include <QString>
#include <QVector>

// What a well of the plate is to end with: its volume in ul, its
// concentration as a share of one stock's (0 for a blank), and the share
// of its volume that is vehicle, with the vehicle's share of its stock
// (both 0 without a vehicle).
struct WellTarget
{
    Place stock;
    double shareOfStock = 0;
    double volume = 0;
    double vehicleShare = 0;
    double stockVehicleShare = 0;
};

// What goes wrong when operations are carried out: at an operation (its
// index), or at the end (operation -1) in a well that is off its target.
struct ExecutionFault
{
    int operation = -1;
    Place place;
    QString text;
};

// Carries out operations as a liquid handler would, every place holding a
// volume, an amount of each stock and an amount of vehicle (the vehicle
// source is all vehicle, a stock holds its share of it, the buffer none).
// Stocks, the vehicle and the buffer are sources
// that never run dry; the plate's wells and every tube start empty. It
// finds, at every operation: a volume drawn below the minimum; more drawn
// than a place holds above its dead volume (tubes) or holds at all (wells);
// a place filled over its capacity; a tube drawn from after something was
// added to it and before it was mixed; liquid added to a remainder below the
// minimum, which cannot be measured. At the end, every well with a target
// that is more than 1% off its volume, concentration or vehicle share, and every other
// well that received anything. Every place must be one of its rack's
// places, every place holds no more than its labware's type, and where
// pipettes are given, every volume must be in the range of one of them.
QVector<ExecutionFault> executeOperations(const LiquidOperations &operations, const QHash<Place, WellTarget> &targets,
                                          const PipettingLimits &limits, const QList<PipetteRange> &pipettes = {});
