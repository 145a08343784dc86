#include "app/runaside.h"

#include <QEventLoop>
#include <QThreadPool>

void runAside(const std::function<void()> &work)
{
    QEventLoop loop;
    QThreadPool::globalInstance()->start([&work, &loop] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
