#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class QLockFile;
class QThreadPool;
class QTimer;

// Crash safety for unsaved work: while the plate is changed and unsaved, each
// running window writes its experiment every two minutes to a recovery file
// of its own in the user's data folder, beside a lock that says the window
// still runs. A save or a clean exit removes the window's own file and no
// other; a file whose window no longer runs is offered at the next start.
// The folder and the files in it are the user's alone.
class RecoveryFile : public QObject
{
    Q_OBJECT

public:
    // claims a recovery file for one window
    explicit RecoveryFile(QObject *parent);
    ~RecoveryFile() override;

    // where every window's recovery files are kept
    static QString folder();
    // The recovery files whose windows no longer run, newest first. Clears
    // what such windows left besides: their locks and the temporary files
    // of a write they did not finish.
    static QStringList orphans();

    // this window's own file
    QString path() const { return ownPath; }
    // Writes it on a thread of its own, so that the window never waits for
    // the disk; writeFailed says why a write failed. While one write is
    // under way the next is let pass: another is due soon.
    void write(const QByteArray &bytes);
    // Waits for the write under way, then removes the file.
    void remove();
    // Makes a restored orphan this window's own file, so that a crash
    // before the next write still leaves the restored work behind.
    void adopt(const QString &orphan);

signals:
    // the timer asks for the experiment when it is due
    void due();
    // a write failed, and why
    void writeFailed(const QString &error);

public:
    // two minutes; the timer runs for the life of the window
    QTimer *timer() const { return writeTimer; }

private:
    QTimer *writeTimer = nullptr;
    // Picks a name that no file has and locks it; false when no lock can
    // be taken, and the next write tries again.
    bool claim();
    bool claimed() const;

    QString ownPath;
    // held while the window runs
    std::unique_ptr<QLockFile> running;
    // the thread the file is written on, one write at a time
    QThreadPool *writer;
    std::atomic<bool> writing{false};
};
