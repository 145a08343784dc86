#include "cli/reportloader.h"

#include "core/outputs/reportmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

const ReportModule *loadReportModule(QString *error)
{
    // The module starts the application, so none exists yet to say where
    // the program is: the system's link to the running program does.
    const QDir program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString name = QStringLiteral(TESSARO_REPORT_MODULE);
    QStringList tried;
    for (const QString &folder : {program.path(), program.filePath(QStringLiteral(TESSARO_REPORT_DIR))}) {
        const QString path = QDir::cleanPath(QDir(folder).filePath(name));
        tried.append(path);
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        const auto entry = reinterpret_cast<ReportModuleEntry>(library.resolve(reportModuleEntry));
        if (!entry) {
            *error = library.errorString();
            return nullptr;
        }
        return entry();
    }
    *error = QCoreApplication::translate("tessaro-cli", "no report module was found at %1")
                     .arg(tried.join(QStringLiteral(" or ")));
    return nullptr;
}
