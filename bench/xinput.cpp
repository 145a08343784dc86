/*
 * Sends pointer motion and left-button events through a display connection of its own, flushing
 * each at once. A failed connection shows only in available(), so call that first.
 */
#include "xinput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XInput::XInput()
    : display(XOpenDisplay(nullptr))
{
}

XInput::~XInput()
{
    if (display)
        XCloseDisplay(display);
}

bool XInput::available() const
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display && XTestQueryExtension(display, &event, &error, &major, &minor);
}

void XInput::moveTo(const QPoint &global)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), global.x(), global.y(), CurrentTime);
    send();
    at = global;
}

void XInput::glideTo(const QPoint &global)
{
    // Copied because moveTo() overwrites the position; from 0 to 80 the steps are 10, 20 and so
    // on, ending exactly at 80.
    const QPoint from = at;
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step)
        moveTo(from + (global - from) * step / steps);
}

void XInput::press()
{
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    send();
}

void XInput::release()
{
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    send();
}

void XInput::send()
{
    XFlush(display);
}
