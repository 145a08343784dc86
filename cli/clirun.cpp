/*
 * Picks a command's arguments and output target out of the parsed command line; options are still
 * looked up in the parser, which is held by reference and must outlive the run.
 */
#include "cli/clirun.h"

#include <QCommandLineParser>

CliRun::CliRun(const QCommandLineParser &commandLine, const ReportModule *module)
    : parser(commandLine), words(commandLine.positionalArguments().mid(1)), printing(module)
{
    const QString named = commandLine.value(QStringLiteral("output"));
    if (named != QLatin1String("-"))
        output = named;
}

bool CliRun::isSet(const QString &name) const
{
    return parser.isSet(name);
}

QString CliRun::value(const QString &name) const
{
    return parser.value(name);
}

QStringList CliRun::values(const QString &name) const
{
    return parser.values(name);
}
