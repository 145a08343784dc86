#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Quits the program once its window has painted and flushed its first
// frame: the toolkit paints a window and flushes it while handling the
// window's update request.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        QCoreApplication::quit();
        return true;
    }
};
