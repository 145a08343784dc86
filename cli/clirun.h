#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;
struct ReportModule;

// One run of tessaro-cli as its command line asked for it, read once and
// handed to the command the table names.
class CliRun
{
public:
    CliRun(const QCommandLineParser &parser, const ReportModule *printing);

    // whether the option of this long name is given, and its value(s)
    bool isSet(const QString &name) const;
    QString value(const QString &name) const;
    QStringList values(const QString &name) const;

    // the words after the command: the format of an export, then the file
    const QStringList &arguments() const { return words; }
    // the file the command reads: the last word
    QString fileName() const { return words.value(words.size() - 1); }
    // the file named with -o; empty for standard output ("-o -" or no -o)
    QString target() const { return output; }
    // the report module, loaded for a PDF alone
    const ReportModule *reportModule() const { return printing; }

private:
    const QCommandLineParser &parser;
    QStringList words;
    QString output;
    const ReportModule *printing;
};
