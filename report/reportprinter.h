#pragma once

class QByteArray;
class QTextDocument;
struct ReportContent;

// Lays the report out in a document, as the print preview and the printer
// show it: its text, with the drawn plate painted from the wells' shading.
void layOutReport(QTextDocument *document, const ReportContent &content);

// The report as the bytes of a PDF on A4 pages.
QByteArray reportContentPdf(const ReportContent &content);
