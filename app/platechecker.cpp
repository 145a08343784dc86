#include "app/platechecker.h"

PlateChecker::PlateChecker(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PlateNotes>();
    // One thread: the checks' memory is the thread's alone, and requests
    // are checked in the order they came.
    thread.setMaxThreadCount(1);
    // The thread stays for the life of the window: a check after a pause
    // starts no thread.
    thread.setExpiryTimeout(-1);
}

PlateChecker::~PlateChecker()
{
    thread.waitForDone();
}

quint64 PlateChecker::check(const QList<Series> &series, const PipettingLimits &limits, PlateFormat format)
{
    const quint64 request = ++latest;
    thread.start([this, request, series, limits, format] {
        // A newer request will be shown instead: this one is not worth checking.
        if (request != latest.load())
            return;
        const PlateNotes notes(checks.check(series, limits), format, limits);
        const bool same = notes.limits() == lastNotes.limits() && notes == lastNotes;
        const quint64 sameAs = same ? lastRequest : 0;
        lastNotes = notes;
        lastRequest = request;
        // Queued to the window thread, where the receivers live.
        emit checked(request, notes, sameAs);
    });
    return request;
}

void PlateChecker::waitUntilIdle()
{
    thread.waitForDone();
}
