#pragma once

#include "core/plan/benchlabware.h"
#include "core/plan/liquidoperation.h"

#include <QList>

struct PipettingLimits;

// The operations as a robot with these pipettes carries them out. Each
// operation goes to the smallest pipette whose range holds its volume; a
// transfer above the largest pipette's maximum is made in as many equal
// draws as bring each within it; a mix draws at most what its pipette
// takes, and at least the pipette's minimum. A volume below every
// pipette's minimum is left as it is, for the check to find.
LiquidOperations withinPipettes(const LiquidOperations &operations, const QList<PipetteRange> &pipettes);

// Whether a pipette draws a volume as the robot files print it (six
// significant digits, at least two decimals), within its range exactly.
bool holds(const PipetteRange &pipette, double volume);

// The pipette (an index of the list) that takes a volume: the smallest
// whose range holds it; the largest for a volume above every range; -1 for
// one below every minimum.
int pipetteFor(double volume, const QList<PipetteRange> &pipettes);

// The operations as a worklist carries them out, within its tips, and as a
// robot protocol does, within the bench's pipettes: what the files print
// and what the checks execute.
LiquidOperations worklistSteps(const LiquidOperations &operations, const PipettingLimits &limits);
LiquidOperations protocolSteps(const LiquidOperations &operations, const PipettingLimits &limits);
