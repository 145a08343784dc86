// The report library as tessaro-cli loads it: one entry, which hands out
// the application that draws and the PDF writer.

#include "core/outputs/reportmodule.h"

#include "report/reportprinter.h"

#include <QGuiApplication>

namespace {

QCoreApplication *drawingApplication(int &argc, char **argv)
{
    // Off screen: a PDF is drawn where no display is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

const ReportModule module{drawingApplication, reportContentPdf};

} // namespace

extern "C" Q_DECL_EXPORT const ReportModule *tessaroReportModule()
{
    return &module;
}
