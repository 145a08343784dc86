// tessaro-cli: the plan of an experiment file without a window. It prints
// the procedure, checks the volumes, and writes the same exports as the
// window, byte for byte. Here the command line is read and checked; each
// command is a function of clicommands, run from the table of commands.

#include "cli/clioutput.h"
#include "cli/clirun.h"
#include "cli/clitable.h"
#include "cli/reportloader.h"
#include "core/outputs/reportmodule.h"
#include "core/plan/labwarecatalogue.h"
#include "core/plate/plaintext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <memory>

using CliOutput::failed;
using CliOutput::say;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("tessaro-cli", text);
}

// What is wrong with the command line before any file is read, or empty.
QString usageError(const QCommandLineParser &parser, const CliTable::Command *command)
{
    const QStringList arguments = parser.positionalArguments();
    const QString name = arguments.value(0);
    if (name.isEmpty())
        return tr("Name a command: %1.").arg(CliTable::commandNames(tr("or")));
    if (!command)
        return tr("%1 is no command: the commands are %2.").arg(visibleText(name), CliTable::commandNames(tr("and")));
    const int words = command->arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    if (words == 0)
        return command->wrongArguments;
    const QStringList pipettes = parser.values(QStringLiteral("pipette"));
    const QStringList tipRacks = parser.values(QStringLiteral("tip-rack"));
    if (pipettes.size() > 2 || tipRacks.size() > 2 || pipettes.size() != tipRacks.size())
        return tr("--pipette and --tip-rack are each given once or twice, as often as each other: the right mount "
                  "first.");
    const bool exporting = command->name == QLatin1String("export");
    if (exporting && arguments.size() >= 2 && !CliTable::format(arguments.at(1)))
        return tr("export writes %1, not %2.").arg(CliTable::formatNames(tr("or")), visibleText(arguments.at(1)));
    if (arguments.size() != 1 + words)
        return command->wrongArguments;
    // A second --wells would silently replace the first, and a list without
    // a well would act on the whole plate: neither is what was meant.
    const QString wells = QStringLiteral("wells");
    if (parser.values(wells).size() > 1)
        return tr("--wells is given once, with every well in one list such as A1,A2,A10.");
    if (parser.isSet(wells) && parser.value(wells).remove(QLatin1Char(',')).trimmed().isEmpty())
        return tr("--wells names no well: list them such as A1,A2,A10.");
    return QString();
}

// What is wrong with the run's options and files once the command line
// reads right, or empty.
QString runError(const QCommandLineParser &parser, const CliRun &run)
{
    const QString method = parser.isSet(QStringLiteral("method")) ? parser.value(QStringLiteral("method"))
                                                                   : QStringLiteral("serial");
    if (method != QLatin1String("serial") && method != QLatin1String("direct"))
        return tr("The method is serial or direct, not %1.").arg(method);
    const CliTable::Format *format =
            parser.positionalArguments().value(0) == QLatin1String("export") ? CliTable::format(run.arguments().at(0))
                                                                             : nullptr;
    if (format && !format->needsFile.isEmpty() && run.target().isEmpty())
        return format->needsFile;
    // A file is never the experiment being read.
    if (!run.target().isEmpty() && QFileInfo::exists(run.target())
        && QFileInfo(run.target()).canonicalFilePath() == QFileInfo(run.fileName()).canonicalFilePath())
        return tr("Will not write over the experiment file %1: name another file with -o.").arg(run.target());
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    // Under a limit on file sizes (ulimit -f) the system would end the
    // program at the first byte past it; ignored, the write fails and the
    // program says "File too large" like any failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    // Standard error carries the program's own messages, the toolkit's
    // fatal and critical ones (so that a program that stops says why), and
    // the diagnostic lines when they are switched on.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (type == QtFatalMsg || type == QtCriticalMsg
            || QLatin1String(context.category) == QLatin1String("tessaro.diagnostics")) {
            say(stderr, message + QLatin1Char('\n'));
        }
    });
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(CliTable::helpDescription());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    // Hidden: the manual page and the guide's list of commands are made
    // from the same table as the options.
    QCommandLineOption manualOption(QStringLiteral("manual-page"), QStringLiteral("man(7) page"));
    QCommandLineOption markdownOption(QStringLiteral("markdown-list"), QStringLiteral("Markdown list"));
    manualOption.setFlags(QCommandLineOption::HiddenFromHelp);
    markdownOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({manualOption, markdownOption});
    parser.addPositionalArgument(QStringLiteral("command"), CliTable::commandNames(tr("or")));
    for (const CliTable::Option &option : CliTable::options())
        parser.addOption(CliTable::option(option.names.last()));

    QStringList commandLine;
    for (int k = 0; k < argc; ++k)
        commandLine.append(QString::fromLocal8Bit(argv[k]));
    const bool parsed = parser.parse(commandLine);
    const QStringList arguments = parser.positionalArguments();
    const CliTable::Command *command = CliTable::command(arguments.value(0));
    const CliTable::Format *format = command && command->name == QLatin1String("export")
            ? CliTable::format(arguments.value(1))
            : nullptr;

    // Only drawing the plate into a PDF needs the toolkit's fonts and
    // painting: the report module brings them, with an application that
    // draws off screen. Everything else runs on the core alone, with no
    // GUI library, no platform plugin and no display.
    const ReportModule *printing = nullptr;
    std::unique_ptr<QCoreApplication> app;
    if (parsed && format && format->output == CliTable::Output::Pdf) {
        QString missing;
        printing = loadReportModule(&missing);
        if (!printing) {
            say(stderr, tr("Cannot write a PDF report: %1.\n").arg(missing));
            return failed;
        }
        app.reset(printing->application(argc, argv));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    if (!parsed) {
        say(stderr, parser.errorText() + QLatin1Char('\n') + parser.helpText());
        return failed;
    }
    if (parser.isSet(helpOption)) {
        say(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        say(stdout, QStringLiteral("tessaro-cli %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (parser.isSet(manualOption) || parser.isSet(markdownOption)) {
        say(stdout, parser.isSet(manualOption) ? CliTable::manualPage() : CliTable::markdownList());
        return 0;
    }
    const LabwareCatalogue &catalogue = LabwareCatalogue::installed();
    if (!catalogue.userFileProblem().isEmpty()) {
        say(stderr, visibleText(catalogue.userFileProblem()) + QLatin1Char('\n'));
        return failed;
    }
    // A command that reads no file runs whatever else is given.
    if (command && command->arguments.isEmpty() && arguments.size() == 1)
        return command->run(CliRun(parser, printing));
    const QString usage = usageError(parser, command);
    if (!usage.isEmpty()) {
        say(stderr, usage + QStringLiteral("\n\n") + parser.helpText());
        return failed;
    }
    const CliRun run(parser, printing);
    const QString wrong = runError(parser, run);
    if (!wrong.isEmpty()) {
        say(stderr, wrong + QLatin1Char('\n'));
        return failed;
    }
    return command->run(run);
}
