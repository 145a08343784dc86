#pragma once

#include "core/plan/liquidoperation.h"

#include <QByteArray>
#include <QString>

struct PipettingLimits;

// The plan as a Python protocol for an open-source pipetting robot
// (protocol API level 2): each rack the operations use is loaded by the
// labware type the bench's labware names, in a deck slot of its own in
// the order the plan first uses it; the tip racks take the free slots, and
// the pipette its name. Then every operation in order, one tip for each run
// of the worklist's tip policy, each mix as a mix of the limits' cycles;
// what the plan discards goes to the robot's trash. Volumes are written as
// the worklist writes them, so that the same checks prove both.
namespace RobotProtocol {

// Why these operations cannot be written as a protocol, or empty: a rack,
// the pipette or the tip racks without a name, or more racks than a deck
// has slots.
QString refusal(const LiquidOperations &steps, const PipettingLimits &limits);

// The protocol, named after the plate's file (or untitled).
QByteArray python(const LiquidOperations &steps, const PipettingLimits &limits, const QString &title);

} // namespace RobotProtocol
