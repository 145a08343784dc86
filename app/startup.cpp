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
    // Restored work comes first: the file named opens only once the user
    // has said what becomes of it.
    const bool restored = window->offerRecovery();
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty() && (!restored || window->maybeSave()))
        window->openFile(files.constFirst());
}
