#include "app/startup.h"

#include "app/mainwindow.h"

#include <QCommandLineParser>
#include <QCoreApplication>

void startMainWindow(MainWindow *window, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
            QCoreApplication::translate("MainWindow", "Plans serial dilutions on plates of 6 to 1536 wells."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QCoreApplication::translate("MainWindow", "An experiment file to open."));
    parser.process(arguments);

    window->showMaximized();
    window->offerRecovery();
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty())
        window->openFile(files.constFirst());
}
