#pragma once

#include "instant.h"

#include <QApplication>

class QEventLoop;
class QTimer;

// An application that knows when each frame of its windows has reached the
// X server. A frame is the handling of one event from the event loop that
// painted anything: the toolkit paints the changed widgets and puts the
// image to the server in that same handling. Once it returns, a round trip
// on the toolkit's own connection to the server (which flushes what is
// still queued) makes sure that the server has the image; the frame's end
// is taken then.
class FrameApplication : public QApplication
{
public:
    // no frame for this long: everything an action causes has been shown
    static constexpr int settleMs = 120;

    FrameApplication(int &argc, char **argv);

    // Runs the event loop until no window has shown a frame for the settle
    // time; the end of the last frame after the given moment, or an invalid
    // one when none came within five seconds.
    Instant lastFrameAfter(const Instant &since);
    // Runs the event loop until no window has shown a frame for the settle time.
    void settle();
    // the end of the first frame the application ever showed, and of the last
    Instant firstFrame() const { return first; }
    Instant lastFrame() const { return last; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void runUntilQuiet(bool waitForFrame);

    int depth = 0;
    bool painted = false;
    Instant first;
    Instant last;
    // restarted by every frame; runs out when the windows are quiet
    QTimer *quiet;
    QEventLoop *waiting = nullptr;
};
