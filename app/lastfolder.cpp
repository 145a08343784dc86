/*
 * Keeps one folder path in the application's settings: remember() writes it, folder() reads it,
 * and suggestedFile() builds on folder().
 */
#include "app/lastfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace LastFolder {

QString folder()
{
    const QString last = QSettings().value(QStringLiteral("files/lastFolder")).toString();
    return last.isEmpty() ? QDir::homePath() : last;
}

void remember(const QString &fileName)
{
    QSettings().setValue(QStringLiteral("files/lastFolder"), QFileInfo(fileName).absolutePath());
}

QString suggestedFile(const QString &plateFile, const QString &extension)
{
    // completeBaseName() drops only the last suffix, so run.2.csv gives run.2.
    const QString base = plateFile.isEmpty() ? QCoreApplication::translate("MainWindow", "plate")
                                             : QFileInfo(plateFile).completeBaseName();
    return QDir(folder()).filePath(base + QLatin1Char('.') + extension);
}

}
