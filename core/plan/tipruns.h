#pragma once

#include "core/plan/benchlabware.h"
#include "core/plan/liquidoperation.h"

// The operations in runs, each carried out with one tip (a wash or a new
// tip before the next run). With a new tip per transfer every operation is
// a run of its own. With one tip per source liquid a transfer joins the run
// before it when it draws from the same place and the tip has touched no
// other liquid: every transfer of the run dispensed into a place that held
// nothing yet, so the tip draws again from its source and nothing else. A
// mix dips the tip into the tube and is always a run of its own.
QVector<LiquidOperations> tipRuns(const LiquidOperations &operations, BenchLabware::TipPolicy policy);
