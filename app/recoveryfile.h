#pragma once

#include <QObject>

class QTimer;

// Crash safety for unsaved work: while the plate is changed and unsaved, the
// main window's experiment is written every two minutes to a recovery file
// in the user's data folder. A save or a clean exit removes it; the next
// start offers to restore it when it is still there.
class RecoveryFile : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryFile(QObject *parent);

    static QString path();
    static bool exists();
    static bool write(const QByteArray &bytes);
    static void remove();

signals:
    // the timer asks for the experiment when it is due
    void due();

public:
    // two minutes; the timer runs for the life of the window
    QTimer *timer = nullptr;
};
