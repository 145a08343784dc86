#pragma once

#include <functional>

// Runs the work on a thread of the pool while the window keeps drawing, and
// returns when it is done. Input waits in the queue meanwhile, so that no
// other action starts; the work must touch nothing the window thread does.
void runAside(const std::function<void()> &work);

// Whether the window thread is inside such a wait, or any other that reads
// the window's events but no input: a close that arrives meanwhile (from
// the window manager, which is no input) must wait for it to end, as the
// action that waits still needs the window.
bool windowIsWaiting();

// Marks the window thread as waiting for as long as it lives.
class WindowWait
{
public:
    WindowWait();
    ~WindowWait();
    WindowWait(const WindowWait &) = delete;
    WindowWait &operator=(const WindowWait &) = delete;
};
