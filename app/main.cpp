#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A save past a limit on file sizes (ulimit -f) would end the window
    // and its unsaved work; with the signal ignored the save fails, says
    // "File too large" and keeps the old file.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));
    answerTerminalOptions(argc, argv);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    MainWindow window;
    startMainWindow(&window, QApplication::arguments());
    return app.exec();
}
