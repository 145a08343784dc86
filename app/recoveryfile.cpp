#include "app/recoveryfile.h"

#include "core/file/atomicwrite.h"
#include "core/file/experimentfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

QString lockOf(const QString &recoveryFile)
{
    return recoveryFile + QStringLiteral(".lock");
}

// The recovery files the windows of this process hold.
QSet<QString> &claimedHere()
{
    static QSet<QString> paths;
    return paths;
}

// Makes the folder if need be, the user's alone: the plates in it are
// unsaved work. A folder made by an earlier version, readable by everyone,
// is closed too. A file system that keeps no modes still keeps the work.
bool makePrivateFolder()
{
    const QString folder = RecoveryFile::folder();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// Whether the window that a recovery file belongs to still runs. The lock
// of a window that ended is removed.
bool windowRuns(const QString &recoveryFile)
{
    if (claimedHere().contains(recoveryFile))
        return true;
    QLockFile lock(lockOf(recoveryFile));
    // Only a running process keeps its lock, however old: a window may run
    // for days.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    // A lock in this process's own id that none of its windows holds was
    // left by an earlier process that had the same id, as process ids come
    // back (at once in a container).
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid()
        && (host.isEmpty() || host == QSysInfo::machineHostName()))
        return !QFile::remove(lockOf(recoveryFile));
    return true;
}

} // namespace

RecoveryFile::RecoveryFile(QObject *parent)
    : QObject(parent), writer(new QThreadPool(this))
{
    writer->setMaxThreadCount(1);
    makePrivateFolder();
    claim();

    writeTimer = new QTimer(this);
    writeTimer->setInterval(2 * 60 * 1000);
    connect(writeTimer, &QTimer::timeout, this, &RecoveryFile::due);
    writeTimer->start();
}

// The lock goes with the window; its file stays when the work is unsaved.
RecoveryFile::~RecoveryFile()
{
    writer->waitForDone();
    if (claimed())
        claimedHere().remove(ownPath);
}

QString RecoveryFile::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QStringList RecoveryFile::orphans()
{
    QFileInfoList found;
    // Earlier versions kept one recovery file for every window.
    const QFileInfo shared(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                           + QStringLiteral("/recovery.xml"));
    if (shared.exists())
        found.append(shared);
    const QDir recovery(folder());
    for (const QFileInfo &file : recovery.entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        if (!windowRuns(file.filePath()))
            found.append(file);
    }
    // A window that ended without its clean exit left its lock behind, and
    // with nothing unsaved no file beside it: the lock goes.
    for (const QFileInfo &lockFile : recovery.entryInfoList({QStringLiteral("*.xml.lock")}, QDir::Files)) {
        const QString recoveryFile = lockFile.filePath().chopped(int(std::strlen(".lock")));
        if (!QFile::exists(recoveryFile))
            windowRuns(recoveryFile);
    }
    // A window killed while it put a new version of its file in place left
    // the new version under a temporary name ("window-….xml.hslnOW"); the
    // file it was to replace is whole.
    for (const QFileInfo &temporary : recovery.entryInfoList({QStringLiteral("*.xml.??????")}, QDir::Files)) {
        const QString recoveryFile = temporary.filePath().chopped(int(std::strlen(".hslnOW")));
        if (!windowRuns(recoveryFile))
            QFile::remove(temporary.filePath());
    }
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo &file : qAsConst(found))
        paths.append(file.filePath());
    return paths;
}

void RecoveryFile::write(const QByteArray &bytes)
{
    if (writing.load())
        return;
    // The folder and the lock are this thread's, the bytes' way to the disk the writer's.
    if (!makePrivateFolder()) {
        emit writeFailed(tr("the folder %1 cannot be made").arg(folder()));
        return;
    }
    if (!claimed() && !claim()) {
        emit writeFailed(tr("no file in %1 can be locked for this window").arg(folder()));
        return;
    }
    writing.store(true);
    writer->start([this, bytes, path = ownPath] {
        QString error;
        if (!writeFileAtomically(path, bytes, &error, FileAccess::OwnerOnly))
            emit writeFailed(error);
        writing.store(false);
    });
}

void RecoveryFile::remove()
{
    writer->waitForDone();
    if (claimed())
        QFile::remove(ownPath);
}

void RecoveryFile::adopt(const QString &orphan)
{
    // Without a lock of its own the window leaves the orphan where it is,
    // to be offered again.
    if (!claimed() && !(makePrivateFolder() && claim()))
        return;
    remove();
    QFile::rename(orphan, ownPath);
    QFile::setPermissions(ownPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool RecoveryFile::claim()
{
    running.reset();
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The process id tells a person whose file it is; the random part
        // keeps a new process that was given a crashed one's id from taking
        // over the crashed window's file, which must stay offered.
        ownPath = folder()
                + QStringLiteral("/window-%1-%2.xml")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        if (QFileInfo::exists(ownPath) || QFileInfo::exists(lockOf(ownPath)))
            continue;
        auto lock = std::make_unique<QLockFile>(lockOf(ownPath));
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            running = std::move(lock);
            claimedHere().insert(ownPath);
            return true;
        }
        // Another name fails in the same way when the folder cannot be
        // written.
        if (lock->error() != QLockFile::LockFailedError)
            return false;
    }
    return false;
}

bool RecoveryFile::claimed() const
{
    return running && running->isLocked();
}
