#include "app/startup.h"

#include "app/mainwindow.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The options of the program, the same before the window and with it.
void describeOptions(QCommandLineParser *parser)
{
    parser->setApplicationDescription(
            QCoreApplication::translate("MainWindow", "Plans serial dilutions on plates of 6 to 1536 wells."));
    parser->addHelpOption();
    parser->addVersionOption();
    parser->addPositionalArgument(QStringLiteral("file"),
                                  QCoreApplication::translate("MainWindow", "An experiment file to open."));
}

} // namespace

void answerTerminalOptions(int &argc, char *argv[])
{
    // A core application needs no display and no platform plugin; it lives
    // only for this answer, before the window's application is made.
    const QCoreApplication terminal(argc, argv);
    QCommandLineParser parser;
    describeOptions(&parser);
    // A clean parse leaves process() nothing to refuse: it prints the help
    // or the version and ends the program, or returns for the window.
    const QStringList arguments = QCoreApplication::arguments();
    if (parser.parse(arguments))
        parser.process(arguments);
}

void startMainWindow(MainWindow *window, const QStringList &arguments)
{
    QCommandLineParser parser;
    describeOptions(&parser);
    parser.process(arguments);

    window->showMaximized();
    // Restored work comes first: the file named opens only once the user
    // has said what becomes of it.
    const bool restored = window->offerRecovery();
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty() && (!restored || window->maybeSave()))
        window->openFile(files.constFirst());
}
