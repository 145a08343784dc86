#include "report/printedreport.h"

#include "core/file/atomicwrite.h"
#include "core/file/experimentfile.h"
#include "core/outputs/exports.h"
#include "report/reportprinter.h"

#include <QByteArray>

void buildReport(QTextDocument *document, const Report &report)
{
    layOutReport(document, reportContent(report));
}

QByteArray reportPdf(const Report &report)
{
    return reportContentPdf(reportContent(report));
}

bool writeReportPdf(const QString &fileName, const Report &report, QString *error)
{
    // Made in memory, then written like a plate: checked, and put in place
    // only when complete.
    return writeFileAtomically(fileName, reportPdf(report), error);
}
