#include "app/recoveryfile.h"

#include "core/experimentfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

RecoveryFile::RecoveryFile(QObject *parent)
    : QObject(parent)
{
    timer = new QTimer(this);
    timer->setInterval(2 * 60 * 1000);
    connect(timer, &QTimer::timeout, this, &RecoveryFile::due);
    timer->start();
}

QString RecoveryFile::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery.xml");
}

bool RecoveryFile::exists()
{
    return QFile::exists(path());
}

bool RecoveryFile::write(const QByteArray &bytes)
{
    QString error;
    return QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            && writeExperimentFile(path(), bytes, &error);
}

void RecoveryFile::remove()
{
    QFile::remove(path());
}
