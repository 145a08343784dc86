#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class CliRun;

// Every command, export format and option of tessaro-cli, described once.
// The parser's options, --help, the manual page and the guide's list of
// commands are all made from it, so that none of them can tell of a flag
// the others lack.
namespace CliTable {

// A command: its name, what follows it on the command line, what it does,
// what is said when it is given other arguments, and the function that
// runs it, returning the exit status.
struct Command
{
    QString name;
    QString arguments;
    QString description;
    QString wrongArguments;
    int (*run)(const CliRun &run);
};

// What an export format writes.
enum class Output { PlateMap, WellList, Layout, Transfers, Worklist, Picklist, Protocol, Pdf };

// A format of export, what it writes, and, when it is written to a file
// alone, what is said when no file is named.
struct Format
{
    QString name;
    QString description;
    Output output;
    QString needsFile;
};

// An option: its names (the long one last), the name of its value (empty
// for a switch) and what it does.
struct Option
{
    QStringList names;
    QString value;
    QString description;
};

const QList<Command> &commands();
const QList<Format> &formats();
const QList<Option> &options();

// The command or format of this name, or null.
const Command *command(const QString &name);
const Format *format(const QString &name);

// The names of the commands or formats as a sentence lists them:
// "a, b or c" with the last word "or", "a, b and c" with "and".
QString commandNames(const QString &last);
QString formatNames(const QString &last);

// The option of this long name, as the parser takes it.
QCommandLineOption option(const QString &name);

// What --help says before the options.
QString helpDescription();
// The manual page, in the markup of man(7).
QString manualPage();
// The list of commands, formats and options for the guide, in Markdown.
QString markdownList();

} // namespace CliTable
