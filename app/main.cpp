#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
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
