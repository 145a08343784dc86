#pragma once

#include "frameapplication.h"

// Runs a start-up to its last frame and prints, for the bench that spawned
// the process, the ends of its first and last frames from the spawn on, in
// wall time and in the main thread's CPU time, in microseconds.
int runStartUp(FrameApplication *app);
