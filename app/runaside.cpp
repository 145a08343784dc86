/*
 * Keeps the window drawing through a nested event loop while work runs on the pool, and counts
 * such waits.
 */
#include "app/runaside.h"

#include <QEventLoop>
#include <QThreadPool>

namespace {

// touched only on the window thread
int waits = 0;

} // namespace

WindowWait::WindowWait()
{
    ++waits;
}

WindowWait::~WindowWait()
{
    --waits;
}

bool windowIsWaiting()
{
    return waits > 0;
}

void runAside(const std::function<void()> &work)
{
    const WindowWait waiting;
    QEventLoop loop;
    QThreadPool::globalInstance()->start([&work, &loop] {
        work();
        // Queued, so that work that ends before exec() starts still ends the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
