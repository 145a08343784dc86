#pragma once

class QByteArray;
class QCoreApplication;
struct ReportContent;

// What tessaro-cli finds in its report module: the report library built as
// a module of its own, loaded only to write a PDF, so that no other command
// loads the toolkit's painting. The module's one entry, named
// reportModuleEntry, returns this table.
struct ReportModule
{
    // the application that fonts and painting need; it draws off screen
    QCoreApplication *(*application)(int &argc, char **argv);
    // the report as the bytes of a PDF
    QByteArray (*pdf)(const ReportContent &content);
};

using ReportModuleEntry = const ReportModule *(*)();
constexpr char reportModuleEntry[] = "tessaroReportModule";
