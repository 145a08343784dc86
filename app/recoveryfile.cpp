#include "app/recoveryfile.h"

#include "core/experimentfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

QString lockOf(const QString &recoveryFile)
{
    return recoveryFile + QStringLiteral(".lock");
}

} // namespace

RecoveryFile::RecoveryFile(QObject *parent)
    : QObject(parent)
{
    // A name no other window of this or any running program uses: the
    // process and a count of the windows it made.
    static int windowsMade = 0;
    ownPath = folder() + QStringLiteral("/window-%1-%2.xml").arg(QCoreApplication::applicationPid()).arg(++windowsMade);
    QDir().mkpath(folder());
    running = std::make_unique<QLockFile>(lockOf(ownPath));
    running->tryLock(0);

    timer = new QTimer(this);
    timer->setInterval(2 * 60 * 1000);
    connect(timer, &QTimer::timeout, this, &RecoveryFile::due);
    timer->start();
}

// The lock goes with the window; its file stays when the work is unsaved.
RecoveryFile::~RecoveryFile() = default;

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
    for (const QFileInfo &file : QDir(folder()).entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        // A lock that can be taken belongs to a window that no longer runs.
        QLockFile lock(lockOf(file.filePath()));
        if (lock.tryLock(0)) {
            lock.unlock();
            found.append(file);
        }
    }
    // A window that ended without its clean exit left its lock behind, and
    // with nothing unsaved no file beside it: the lock goes.
    for (const QFileInfo &lockFile : QDir(folder()).entryInfoList({QStringLiteral("*.xml.lock")}, QDir::Files)) {
        const QString recoveryFile = lockFile.filePath().chopped(int(std::strlen(".lock")));
        QLockFile lock(lockFile.filePath());
        if (!QFile::exists(recoveryFile) && lock.tryLock(0))
            lock.unlock();
    }
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo &file : qAsConst(found))
        paths.append(file.filePath());
    return paths;
}

bool RecoveryFile::write(const QByteArray &bytes, QString *error)
{
    if (!QDir().mkpath(folder())) {
        *error = tr("the folder %1 cannot be made").arg(folder());
        return false;
    }
    return writeExperimentFile(ownPath, bytes, error);
}

void RecoveryFile::remove()
{
    QFile::remove(ownPath);
}

void RecoveryFile::adopt(const QString &orphan)
{
    remove();
    QDir().mkpath(folder());
    QFile::rename(orphan, ownPath);
}
