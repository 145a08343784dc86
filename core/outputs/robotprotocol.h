#pragma once

#include "core/plan/liquidoperation.h"

#include <QByteArray>
#include <QString>

class PlateFormat;
struct BenchNaming;
struct PipettingLimits;

// The plan as a Python protocol for an open-source pipetting robot
// (protocol API level 2.13, declared in its metadata). It opens with the
// deck map in comments: each slot's label and labware, what to load where
// and how much (the dead volume included), and the tips each pipette uses.
// Each rack the operations use is loaded by the labware type the bench's
// labware names, in a deck slot of its own in the order the plan first
// uses it; each pipette's tip racks take the free slots, and the pipettes
// (one on the right mount, one on the left where the bench names two)
// their names. Then every operation in order, each drawn by the smallest
// pipette whose range holds it and larger ones in equal parts, one tip for
// each run of the worklist's tip policy, each mix as a mix of the limits'
// cycles; what the plan discards goes to the robot's trash. Volumes are
// written as the worklist writes them, and the checks execute the same
// steps with the same pipettes before anything is written.
namespace RobotProtocol {

// Why these operations cannot be written as a protocol, or empty: a rack,
// the pipette or the tip racks without a name, a name the labware
// catalogue does not know for its place, a plate type of another size than
// the plate, or more racks than a deck has slots. A name that is missing is
// asked for as the interface names it.
QString refusal(const LiquidOperations &steps, const PipettingLimits &limits, const PlateFormat &format,
                const BenchNaming &naming);

// The protocol, named after the plate's file (or untitled).
QByteArray python(const LiquidOperations &steps, const PipettingLimits &limits, const QString &title);

} // namespace RobotProtocol
