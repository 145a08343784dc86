#pragma once

#include "core/plan/pipettinglimits.h"
#include "core/plan/platechecks.h"
#include "core/plan/platenotes.h"
#include "core/plan/series.h"
#include "core/plate/plateformat.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>

// Checks the plate on a thread of its own, so that the window thread only
// shows. Each request gets a number; the thread checks one plate at a time,
// passes over a request a newer one has overtaken before it started, and
// hands back every finished check with its number: the window shows only
// the newest. The thread keeps the checks' memory of the last two plates,
// so an apply to one series checks that series alone, and the findings it
// handed back last: it compares each check with them, so that the window
// need not compare a plate's findings text by text to learn they stand.
class PlateChecker : public QObject
{
    Q_OBJECT

public:
    explicit PlateChecker(QObject *parent);
    // waits for the check that runs
    ~PlateChecker() override;

    // starts checking these series; returns the request's number
    quint64 check(const QList<Series> &series, const PipettingLimits &limits, PlateFormat format);
    // the number of the newest request
    quint64 newest() const { return latest.load(); }
    // Blocks until the thread has nothing left to do: what it checked is
    // handed back, to be shown once the window thread reads its events.
    void waitUntilIdle();

signals:
    // A check finished, with the number of its request; sameAs is the
    // number of the check handed back before it when both found the same
    // findings under the same limits, else 0.
    void checked(quint64 request, const PlateNotes &notes, quint64 sameAs);

private:
    // touched only on the thread
    PlateChecks checks;
    PlateNotes lastNotes;
    quint64 lastRequest = 0;
    std::atomic<quint64> latest{0};
    QThreadPool thread;
};
