#include "frameapplication.h"

#include <QEventLoop>
#include <QTimer>
#include <QX11Info>

#include <X11/Xlib.h>

FrameApplication::FrameApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , quiet(new QTimer(this))
{
    quiet->setSingleShot(true);
    quiet->setInterval(settleMs);
    connect(quiet, &QTimer::timeout, this, [this] {
        if (waiting)
            waiting->quit();
    });
    // A blinking cursor repaints on its own clock, whatever was done.
    setCursorFlashTime(0);
}

bool FrameApplication::notify(QObject *receiver, QEvent *event)
{
    // A tool tip comes from the pointer resting somewhere, not from the
    // action measured.
    if (event->type() == QEvent::ToolTip)
        return true;
    if (event->type() == QEvent::Paint)
        painted = true;
    ++depth;
    const bool handled = QApplication::notify(receiver, event);
    if (--depth == 0 && painted) {
        painted = false;
        XSync(QX11Info::display(), False);
        last = Instant::now();
        if (!first.valid())
            first = last;
        quiet->start();
    }
    return handled;
}

Instant FrameApplication::lastFrameAfter(const Instant &since)
{
    runUntilQuiet(true);
    return last.wall > since.wall ? last : Instant();
}

void FrameApplication::settle()
{
    runUntilQuiet(false);
}

void FrameApplication::runUntilQuiet(bool waitForFrame)
{
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(5000);
    // Waiting for a frame, the quiet time starts with the first one.
    if (waitForFrame)
        quiet->stop();
    else
        quiet->start();
    waiting = &loop;
    loop.exec();
    waiting = nullptr;
}
