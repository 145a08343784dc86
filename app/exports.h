#pragma once

#include "dilution/pipettingchecks.h"
#include "dilution/seriesgathering.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QTextDocument;

// Everything a plan is taken off the screen from: the wells it covers (the
// rows of the plate table in plate order, empty ones included), where they
// came from, the procedure as the text view shows it and what the checks
// found. The window and the command line fill one and write the same bytes.
struct Report
{
    QList<SeriesRow> rows;
    QString fileName;
    QString procedure;
    QList<Finding> findings;
};

// How a transfer list moves liquid: the steps of the serial dilution, or
// each well straight from the stock and the buffer.
enum class TransferMethod { Serial, Direct };

// One liquid transfer of a worklist, in ul, between wells named as on the
// plate ("A_10"); the racks other than the plate hold their liquid in A1.
struct Transfer
{
    QString sourceRack;
    QString sourceWell;
    QString destinationRack;
    QString destinationWell;
    double volume = 0;
};

// "A_10" as the exports name it: "A10".
QString exportWellName(const QString &well);

// The 8 x 12 grid of concentrations.
QByteArray plateMapCsv(const QList<SeriesRow> &rows);
// One line for each well that holds a series.
QByteArray wellListCsv(const QList<SeriesRow> &rows);

// The transfers of the one series the rows hold; false and a reason for
// rows of no series or of more than one.
bool transfers(const QList<SeriesRow> &rows, TransferMethod method, QList<Transfer> *steps, QString *error);
QByteArray transferListCsv(const QList<Transfer> &steps);
QByteArray worklistGwl(const QList<Transfer> &steps);

// The printed report: title, date, file name, the drawn plate, the table of
// the series' wells, the procedure and the findings.
void buildReport(QTextDocument *document, const Report &report);
// The report as a PDF file.
bool writeReportPdf(const QString &fileName, const Report &report, QString *error);
