#pragma once

#include <functional>

// Runs the work on a thread of the pool while the window keeps drawing, and
// returns when it is done. Input waits in the queue meanwhile, so that no
// other action starts; the work must touch nothing the window thread does.
void runAside(const std::function<void()> &work);
