#pragma once

#include "core/plan/liquidoperation.h"
#include "core/plan/pipettingchecks.h"
#include "core/plate/plateformat.h"
#include "core/outputs/reportcontent.h"
#include "core/plan/seriesplan.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

// Everything a plan is taken off the screen from: the wells it covers (the
// rows of the plate table in plate order, empty ones included), where they
// came from, the plans of their series and the bench they are checked
// against. The window and the command line fill one and write the same bytes.
struct Report
{
    QList<SeriesRow> rows;
    QString fileName;
    QList<SeriesPlan> plans;
    PipettingLimits limits;
    PlateFormat format;
};

// How a transfer list moves liquid: the steps of the serial dilution, or
// each well straight from the stock and the buffer.
enum class TransferMethod { Serial, Direct };

// The grid of concentrations, a line for each row of the plate.
QByteArray plateMapCsv(const QList<SeriesRow> &rows, const PlateFormat &format);
// One line for each well that holds a series; where some well holds a
// vehicle, its name and shares, and where some well is a control, the
// role of each well ("control" or "sample").
QByteArray wellListCsv(const QList<SeriesRow> &rows);

// The operations of every series of the plans, series after series: the
// serial dilution of each plan, or each well straight from the stock and
// the buffer. Where each liquid stands is told in benchplaces.h.
LiquidOperations transfers(const QList<SeriesPlan> &plans, TransferMethod method);

// The two files of transfers: a CSV transfer list, and a GWL worklist.
enum class TransferFile { List, Worklist };

// What stops the transfers from being pipetted as a file writes them: the
// findings of the plans (serial) or of each well (direct), their operations
// carried out as the files print them included.
QList<Finding> transferFindings(const QList<SeriesPlan> &plans, TransferMethod method,
                                const PipettingLimits &limits);

// A transfer list marks a mix as a row from a tube to itself.
QByteArray transferListCsv(const LiquidOperations &steps);
// A worklist gives places as positions counted down the columns: the
// plate's by its size, the racks' by their types (as on a 96-well plate
// where none is named), each rack under the label and type the bench's
// labware names, every aspirate and dispense with its liquid class. It
// begins with a comment for each source to load, and draws within the
// tip volume: a larger transfer is made in equal parts. A mix draws up and
// dispenses in the tube as many times as the limits ask. A wash follows
// each run of one tip.
QByteArray worklistGwl(const LiquidOperations &steps, const PlateFormat &format, const PipettingLimits &limits);

// What the printed report shows: title, date, file name, the drawn plate,
// and for each series the table of its wells (control wells named so), its
// procedure and its findings. Every text of the plate in it (names, units, cells that hold no
// number) is shown cut to its first 80 characters, so that the report grows
// with the wells and not with what a cell holds; the file keeps it whole.
ReportContent reportContent(const Report &report);
