#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

// Every command, export format and option of tessaro-cli, described once.
// The parser's options, --help, the manual page and the guide's list of
// commands are all made from it, so that none of them can tell of a flag
// the others lack.
namespace CliTable {

// A command: its name, what follows it on the command line and what it does.
struct Command
{
    QString name;
    QString arguments;
    QString description;
};

// A format of export, and what it writes.
struct Format
{
    QString name;
    QString description;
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

// The option of this long name, as the parser takes it.
QCommandLineOption option(const QString &name);

// What --help says before the options.
QString helpDescription();
// The manual page, in the markup of man(7).
QString manualPage();
// The list of commands, formats and options for the guide, in Markdown.
QString markdownList();

} // namespace CliTable
