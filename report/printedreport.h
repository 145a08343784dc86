#pragma once

class QByteArray;
class QString;
class QTextDocument;
struct Report;

// The printed report of the window and the tests, made from the plans in
// one call: what it shows is worked out by the core (reportContent), and
// laid out here.
void buildReport(QTextDocument *document, const Report &report);
// The report as the bytes of a PDF, and written to a file through the
// checked writer of every file Tessaro writes.
QByteArray reportPdf(const Report &report);
bool writeReportPdf(const QString &fileName, const Report &report, QString *error);
